#include "console/messages/value_warnings.h"

#include <cmath>
#include <limits>

#include "console/messages/input_messages.h"

namespace mixcal {

namespace {

std::string where(const ValueText& typed) {
  return "input line " + std::to_string(typed.line_number) + ": ";
}

// "2", "2 and 3", "2, 3 and 5".
std::string listed(std::span<const std::int32_t> numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) {
      text += i + 1 == numbers.size() ? " and " : ", ";
    }
    text += std::to_string(numbers[i]);
  }
  return text;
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

std::string describe_count_below_one(const ValueText& typed) {
  return where(typed) + "the number of components must be at least 1, found " +
         quoted_excerpt(typed.text);
}

std::string describe_zero_pivot(std::int32_t step, std::span<const std::int32_t> components) {
  const std::string cause = "the system for the mole ratios has no unique solution";
  if (components.empty()) {
    return "zero pivot on step " + std::to_string(step) + ": " + cause;
  }
  if (components.size() == 1) {
    return "zero pivot: component " + listed(components) +
           " has a molar mass and a weight ratio of 0, so " + cause;
  }
  return "zero pivot: components " + listed(components) + " have a molar mass of 0, so " + cause;
}

}  // namespace mixcal
