#pragma once

// What a component's typed values deserve to be known for: values the conversion
// computes with all the same but whose ratios have no meaning, or may not be numbers.
// The console warns of them as it reads them; the library lists them as notes.

#include <cstdint>
#include <vector>

namespace mixcal {

enum class ValueFault {
  molar_mass_not_positive,  // zero, negative, infinite or NaN
  molar_mass_too_small,     // positive but subnormal: its ratios to others may overflow
  negative_weight_ratio,
  weight_ratio_not_finite,  // infinite or NaN (the console's reader gives none)
};

// The faults of one component's molar mass and weight ratio, in the order above; empty
// for values that make physical sense (a weight ratio of 0 among them).
std::vector<ValueFault> component_value_faults(double molar_mass, double weight_ratio);

}  // namespace mixcal
