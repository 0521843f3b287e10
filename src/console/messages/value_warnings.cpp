#include "console/messages/value_warnings.h"

#include "console/messages/quoted_excerpt.h"
#include "conversion/value_faults.h"

namespace mixcal {

std::vector<std::string> describe_component_values(std::int32_t component, double molar_mass,
                                                   double weight_ratio,
                                                   std::span<const ValueText> typed) {
  std::vector<std::string> warnings;
  const auto quoted = [&](std::string_view value_name, const ValueText& text) {
    return "input line " + std::to_string(text.line_number) + ": the " + std::string(value_name) +
           " of component " + std::to_string(component) + " is " + quoted_excerpt(text.text);
  };
  for (const ValueFault fault : component_value_faults(molar_mass, weight_ratio)) {
    switch (fault) {
      case ValueFault::molar_mass_not_positive:
        warnings.push_back(quoted("molar mass", typed[0]) +
                           ", which is not a positive number: the table's ratios have no "
                           "physical meaning");
        break;
      case ValueFault::molar_mass_too_small:
        warnings.push_back(quoted("molar mass", typed[0]) +
                           ", too small to compute with (below 2.2e-308): its ratios to the "
                           "other molar masses may not be numbers");
        break;
      case ValueFault::negative_weight_ratio:
        warnings.push_back(quoted("weight ratio", typed[1]) +
                           ", which is negative: the table's ratios have no physical meaning");
        break;
    }
  }
  return warnings;
}

}  // namespace mixcal
