#pragma once

// Doubles at the edges of the arithmetic, for randomised tests to draw from: signed
// zeros and ones, inexact ratios, infinities, quiet NaNs (two with payloads), the ends
// of the normal and subnormal ranges, and powers of two whose products leave the range
// or reach the fused path's limits. Quiet NaNs only: the program never meets a
// signalling one (no input reads as NaN, and arithmetic gives quiet ones), and the x87
// treats a signalling NaN differently when it is loaded first than when it is an
// operand from memory, which the compiler picks.

#include <limits>

#include "linalg/bit_pattern.h"

namespace mixcal::testing {

inline constexpr double edge_doubles[] = {
    0.0,
    -0.0,
    1.0,
    -1.0,
    0.5,
    3.0,
    2.0 / 3.0,
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    double_of_bits(0x7ff8000000000123),  // NaNs with payloads
    double_of_bits(0xfff8000000000321),
    std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    double_of_bits(0x000fffffffffffff),  // the largest subnormal
    1e-300,
    0x1p-969,  // the fused update's least product
    0x1p-537,
    0x1p-485,
    0x1p511,
    0x1p512,
};

}  // namespace mixcal::testing
