#include "console/messages/value_warnings.h"

#include <cmath>
#include <limits>

#include "console/messages/quoted_excerpt.h"

namespace mixcal {

namespace {

std::string where(const ValueText& typed) {
  return "input line " + std::to_string(typed.line_number) + ": ";
}

}  // namespace

std::vector<std::string> describe_component_values(std::int32_t component, double molar_mass,
                                                   double weight_ratio,
                                                   std::span<const ValueText> typed) {
  std::vector<std::string> warnings;
  const std::string of_component = " of component " + std::to_string(component) + " is ";
  // Written so that a NaN, which compares false, is not taken for a positive mass.
  if (!(molar_mass > 0) || !std::isfinite(molar_mass)) {
    warnings.push_back(where(typed[0]) + "the molar mass" + of_component +
                       quoted_excerpt(typed[0].text) +
                       ", which is not a positive number: the table's ratios have no "
                       "physical meaning");
  }
  if (molar_mass > 0 && molar_mass < std::numeric_limits<double>::min()) {
    warnings.push_back(where(typed[0]) + "the molar mass" + of_component +
                       quoted_excerpt(typed[0].text) +
                       ", too small to compute with (below 2.2e-308): its ratios to the other "
                       "molar masses may not be numbers");
  }
  if (weight_ratio < 0) {
    warnings.push_back(where(typed[1]) + "the weight ratio" + of_component +
                       quoted_excerpt(typed[1].text) +
                       ", which is negative: the table's ratios have no physical meaning");
  }
  return warnings;
}

}  // namespace mixcal
