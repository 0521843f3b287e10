#pragma once

// Non-negative decimals held exactly, for sums of counts times atomic weights that are
// rounded to double once, at the end.

#include <cstdint>
#include <optional>
#include <string>

namespace mixcal {

// mantissa x 10^-scale, kept with no trailing zero in the mantissa while scale > 0.
struct ExactDecimal {
  std::uint64_t mantissa = 0;
  std::int32_t scale = 0;
};

// mantissa x 10 + digit, as decimal digits are read one by one; false, with `mantissa`
// undefined, where it does not fit in 64 bits.
bool append_digit(std::uint64_t& mantissa, unsigned digit);

// a x b, a + b; empty where the result does not fit in 64 bits of mantissa.
std::optional<ExactDecimal> times(ExactDecimal a, ExactDecimal b);
std::optional<ExactDecimal> plus(ExactDecimal a, ExactDecimal b);

// The double nearest to `value` (ties to even).
double nearest_double(ExactDecimal value);

// The double nearest a - k b c (ties to even), held exactly in 128 bits on the way;
// empty where it does not fit, or is negative.
std::optional<double> nearest_double_less(ExactDecimal a, std::int64_t k, ExactDecimal b,
                                          ExactDecimal c);

// "0.95", "12", "1.008".
std::string decimal_text(ExactDecimal value);

}  // namespace mixcal
