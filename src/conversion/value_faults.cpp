#include "conversion/value_faults.h"

#include <cmath>
#include <limits>

namespace mixcal {

std::vector<ValueFault> component_value_faults(double molar_mass, double weight_ratio) {
  std::vector<ValueFault> faults;
  // Written so that a NaN, which compares false, is not taken for a positive mass.
  if (!(molar_mass > 0) || !std::isfinite(molar_mass)) {
    faults.push_back(ValueFault::molar_mass_not_positive);
  }
  if (molar_mass > 0 && molar_mass < std::numeric_limits<double>::min()) {
    faults.push_back(ValueFault::molar_mass_too_small);
  }
  if (!std::isfinite(weight_ratio)) {
    faults.push_back(ValueFault::weight_ratio_not_finite);
  } else if (weight_ratio < 0) {
    faults.push_back(ValueFault::negative_weight_ratio);
  }
  return faults;
}

}  // namespace mixcal
