#pragma once

// Formatting of one numeric field of a fixed layout. Pure functions: they return the
// field's text, exactly `width` characters long.

#include <cstdint>
#include <string>

namespace mixcal {

// Widest field and most decimals a layout may ask for; the fixed-point rounding below
// is exact within these bounds.
inline constexpr int max_field_width = 30;
inline constexpr int max_fixed_digits = 9;

// `value` in decimal, right-aligned, with a leading minus sign for negatives; `width`
// asterisks when it needs more than `width` columns.
std::string format_integer_field(std::int64_t value, int width);

// `value` rounded to `digits` decimals (ties away from zero, from the exact binary
// value), right-aligned. The minus sign is kept for negative zero and for negatives
// that round to zero; a 0 stands before the point only when a column is free for it.
// NaN, Inf and -Inf are shown as those words. A value that does not fit is `width`
// asterisks. Requires 1 <= width <= max_field_width, 0 <= digits <= max_fixed_digits.
std::string format_fixed_field(double value, int width, int digits);

}  // namespace mixcal
