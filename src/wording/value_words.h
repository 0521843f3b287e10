#pragma once

// A component's values that the conversion computes with all the same but whose ratios
// have no meaning, or may not be numbers, in words. Each front end quotes the value as
// its user gave it (the console as typed, the library in shortest digits) and names
// the ratios the fault spoils as it shows them.

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/value_faults.h"

namespace mixcal {

// Where the ratios that a fault spoils are shown: the console's table ("the table's
// ratios"), or a result the library returns ("the ratios").
enum class RatiosShown { in_table, in_result };

// e.g. `the molar mass of component 2 is "0", which is not a positive number: the
// table's ratios have no physical meaning`. `value` is the faulty value as quoted;
// `given_ratio` names the ratio the input gives ("weight ratio", or "mole ratio" for
// the reverse conversion), which a negative_weight_ratio fault is about.
std::string value_fault_words(ValueFault fault, std::int32_t component, std::string_view value,
                              std::string_view given_ratio, RatiosShown shown);

// e.g. `the molar mass of component 1 is "1e-400", too small for a double and read as
// 0: the table's ratios have no physical meaning`: a value typed as a number other than
// 0 that the reader could only round to 0. `consequence` says what reading it as 0 does.
std::string read_as_zero_words(std::string_view value_name, std::int32_t component,
                               std::string_view value, std::string_view consequence);

// e.g. "the weight ratios sum to zero, so they cannot be normalised: the table's ratios
// are undefined".
std::string ratios_sum_to_zero_words(std::string_view given_ratio, RatiosShown shown);

}  // namespace mixcal
