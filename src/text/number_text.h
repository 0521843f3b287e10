#pragma once

// Numbers in words: as they read back, as an error size shows them, counted and listed
// in a sentence. Pure functions, shared by every front end.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace mixcal {

// The fewest significant digits (at most 17) that read back as the same double: "0.1",
// "2.7755575615628914e-17"; "inf", "-inf" and "nan" for values that are not finite.
std::string shortest_digits(double value);

// One significant digit in exponent form, "1e-16": how an error size is quoted. The
// sizes quoted are rounded up to one digit first (one_digit_bound in conversion/), so
// that the digit shown is still a bound.
std::string one_digit(double size);

// "1 weight ratio", "2 weight ratios".
std::string counted(std::size_t count, const char* one, const char* many);

// "2", "2 and 3", "2, 3 and 5"; beyond `most` numbers, "1, 2, 3 and 4 more".
std::string listed(std::span<const std::int32_t> numbers,
                   std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace mixcal
