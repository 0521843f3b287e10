#include "conversion/singular_system.h"

#include <algorithm>
#include <limits>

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

MolarMassSpan molar_mass_span_of_positive_input(const ConversionWorkspace& workspace) {
  MolarMassSpan span;
  for (std::int32_t i = 1; i <= workspace.molar_weight_array.size; ++i) {
    const double mass = workspace.molar_weight_array(i);
    const double weight = workspace.weight_ratio_array(i, 1);
    if (!(mass > 0 && mass <= std::numeric_limits<double>::max() && weight > 0 &&
          weight <= std::numeric_limits<double>::max())) {
      return {};
    }
    span.smallest = i == 1 ? mass : std::min(span.smallest, mass);
    span.largest = std::max(span.largest, mass);
  }
  return span;
}

}  // namespace mixcal
