#include "conversion/singular_system.h"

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

}  // namespace mixcal
