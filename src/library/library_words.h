#pragma once

// Words the library's functions share: numbers as they read back, counts, the notes on
// a molar mass and the stops on a count of components.

#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/value_faults.h"
#include "mixcal/mixcal.h"

namespace mixcal {

// The fewest significant digits (at most 17) that read back as the same double.
std::string digits_of(double value);

// "1 weight ratio", "2 weight ratios".
std::string counted(std::size_t count, const char* one, const char* many);

// The note on a molar mass with `fault` (not positive, or too small).
Note molar_mass_note(ValueFault fault, std::int32_t component, double molar_mass);

// Why `count` components cannot be converted (none, or more than max_components), with
// `message` set; Failure::none when they can.
Failure count_refused(std::size_t count, std::string& message);

}  // namespace mixcal
