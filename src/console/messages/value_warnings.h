#pragma once

// Warnings on values the program accepts but whose table cannot be trusted. Pure
// functions: each returns one line without the "mixcal: " prefix.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/input/free_form_reader.h"

namespace mixcal {

inline constexpr std::string_view weight_ratios_sum_to_zero_warning =
    "the weight ratios sum to zero, so they cannot be normalised: the table's ratios are "
    "undefined";

// Warnings for one component's values, `typed` holding the molar mass and the weight
// ratio as typed: a molar mass that is not a positive number, a negative weight ratio.
// Empty for values that make physical sense (a weight ratio of 0 among them).
std::vector<std::string> describe_component_values(std::int32_t component, double molar_mass,
                                                   double weight_ratio,
                                                   std::span<const ValueText> typed);

}  // namespace mixcal
