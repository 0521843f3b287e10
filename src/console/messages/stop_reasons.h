#pragma once

// Why a run stopped with its fatal report, said on standard error beside the report.
// Pure functions: each returns one line without the "mixcal: " prefix.

#include <cstdint>
#include <span>
#include <string>

#include "console/input/free_form_reader.h"

namespace mixcal {

// Why a count below 1 stopped the run, quoting it as typed.
std::string describe_count_below_one(const ValueText& typed);

// Why a zero pivot stopped the run: the components whose input made the system
// singular, when the input shows them, else the step.
std::string describe_zero_pivot(std::int32_t step, std::span<const std::int32_t> components);

}  // namespace mixcal
