#pragma once

// Why a run stopped with its fatal report, said on standard error beside the report.
// Pure functions: each returns one line without the "mixcal: " prefix.

#include <cstdint>
#include <string>

#include "console/input/free_form_reader.h"

namespace mixcal {

// Why a count below 1 stopped the run, quoting it as typed.
std::string describe_count_below_one(const ValueText& typed);

}  // namespace mixcal
