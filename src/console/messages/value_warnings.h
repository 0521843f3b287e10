#pragma once

// Warnings on values the program accepts but whose table cannot be trusted, naming
// the input line and the value as typed. Pure functions: each returns one line without
// the "mixcal: " prefix.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/input/free_form_reader.h"

namespace mixcal {

// Warnings for one component's values, `typed` holding the molar mass and the weight
// ratio as typed: a molar mass that is not a positive number, a negative weight ratio.
// Empty for values that make physical sense (a weight ratio of 0 among them).
std::vector<std::string> describe_component_values(std::int32_t component, double molar_mass,
                                                   double weight_ratio,
                                                   std::span<const ValueText> typed);

// The warning on weight ratios that sum to zero.
std::string describe_weight_ratios_sum_to_zero();

}  // namespace mixcal
