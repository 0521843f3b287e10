#pragma once

// Why the system for the mole ratios has no unique solution, as far as the input shows.

#include <cstdint>
#include <vector>

#include "conversion/conversion_workspace.h"

namespace mixcal {

// Components (from 2 on) whose input alone makes the system singular: a component with
// a molar mass and a weight ratio of 0 (its row is all zeros), or two or more with a
// molar mass of 0 (their rows are multiples of one row). Empty when the input shows no
// such cause. Reads molar_weight_array and weight_ratio_array, typed or normalised.
std::vector<std::int32_t> components_making_system_singular(const ConversionWorkspace& workspace);

// The smallest and largest molar mass, where every molar mass and weight ratio is a
// positive finite number: a zero pivot then comes from the solve's arithmetic, the
// molar masses spanning more than it resolves, not from the input. Both 0 otherwise.
struct MolarMassSpan {
  double smallest = 0;
  double largest = 0;
  bool known() const { return largest > 0; }
};
MolarMassSpan molar_mass_span_of_positive_input(const ConversionWorkspace& workspace);

}  // namespace mixcal
