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

}  // namespace mixcal
