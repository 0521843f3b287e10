#pragma once

// Wording of what the program says on standard error about input it accepts but whose
// table cannot be trusted, and about why a run stopped with its fatal report. Pure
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

// Why a count below 1 stopped the run, quoting it as typed.
std::string describe_count_below_one(const ValueText& typed);

// Why a zero pivot stopped the run: the components whose input made the system
// singular, when the input shows them, else the step.
std::string describe_zero_pivot(std::int32_t step, std::span<const std::int32_t> components);

}  // namespace mixcal
