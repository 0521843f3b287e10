#include "console/messages/value_warnings.h"

#include "conversion/value_faults.h"
#include "text/quoted_excerpt.h"
#include "wording/value_words.h"

namespace mixcal {

namespace {

// Whether a number typed as `text` is other than 0: a digit from 1 to 9 before its
// exponent. Such a number read as 0 was too small for a double.
bool typed_as_nonzero(std::string_view text) {
  for (const char c : text) {
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      break;
    }
    if (c >= '1' && c <= '9') {
      return true;
    }
  }
  return false;
}

std::string input_line(const ValueText& text) {
  return "input line " + std::to_string(text.line_number) + ": ";
}

}  // namespace

std::vector<std::string> describe_component_values(std::int32_t component, double molar_mass,
                                                   double weight_ratio,
                                                   std::span<const ValueText> typed) {
  std::vector<std::string> warnings;
  if (molar_mass == 0 && typed_as_nonzero(typed[0].text)) {
    warnings.push_back(input_line(typed[0]) +
                       read_as_zero_words("molar mass", component, quoted_excerpt(typed[0].text),
                                          "the table's ratios have no physical meaning"));
  }
  for (const ValueFault fault : component_value_faults(molar_mass, weight_ratio)) {
    if (fault == ValueFault::molar_mass_not_positive && molar_mass == 0 &&
        typed_as_nonzero(typed[0].text)) {
      continue;  // said above, as what it is
    }
    const bool of_weight = fault == ValueFault::negative_weight_ratio ||
                           fault == ValueFault::weight_ratio_not_finite;
    const ValueText& text = of_weight ? typed[1] : typed[0];
    warnings.push_back(input_line(text) +
                       value_fault_words(fault, component, quoted_excerpt(text.text),
                                         "weight ratio", RatiosShown::in_table));
  }
  if (weight_ratio == 0 && typed_as_nonzero(typed[1].text)) {
    warnings.push_back(input_line(typed[1]) +
                       read_as_zero_words("weight ratio", component, quoted_excerpt(typed[1].text),
                                          "the component is taken as absent"));
  }
  return warnings;
}

std::string describe_weight_ratios_sum_to_zero() {
  return ratios_sum_to_zero_words("weight ratio", RatiosShown::in_table);
}

}  // namespace mixcal
