#include "console/messages/value_warnings.h"

#include "conversion/value_faults.h"
#include "text/quoted_excerpt.h"
#include "wording/value_words.h"

namespace mixcal {

std::vector<std::string> describe_component_values(std::int32_t component, double molar_mass,
                                                   double weight_ratio,
                                                   std::span<const ValueText> typed) {
  std::vector<std::string> warnings;
  for (const ValueFault fault : component_value_faults(molar_mass, weight_ratio)) {
    const bool of_weight = fault == ValueFault::negative_weight_ratio ||
                           fault == ValueFault::weight_ratio_not_finite;
    const ValueText& text = of_weight ? typed[1] : typed[0];
    warnings.push_back("input line " + std::to_string(text.line_number) + ": " +
                       value_fault_words(fault, component, quoted_excerpt(text.text),
                                         "weight ratio", RatiosShown::in_table));
  }
  return warnings;
}

std::string describe_weight_ratios_sum_to_zero() {
  return ratios_sum_to_zero_words("weight ratio", RatiosShown::in_table);
}

}  // namespace mixcal
