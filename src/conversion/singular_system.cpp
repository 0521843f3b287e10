#include "conversion/singular_system.h"

#include "conversion/number_list.h"

namespace mixcal {

std::vector<std::int32_t> components_making_system_singular(const ConversionWorkspace& workspace) {
  std::vector<std::int32_t> massless;
  std::vector<std::int32_t> empty_rows;
  for (std::int32_t i = 2; i <= workspace.molar_weight_array.size; ++i) {
    if (workspace.molar_weight_array(i) == 0.0) {
      massless.push_back(i);
      if (workspace.weight_ratio_array(i, 1) == 0.0) {
        empty_rows.push_back(i);
      }
    }
  }
  return massless.size() >= 2 ? massless : empty_rows;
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
  return "zero pivot: components " + listed(components) +
         " have a molar mass of 0, so " + cause;
}

}  // namespace mixcal
