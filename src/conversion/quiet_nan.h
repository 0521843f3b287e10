#pragma once

// A signalling NaN given to the conversion, as a library caller can, would come out
// with different bits from different paths: the x87 quietens it on loading but an
// x87 multiply with it in memory returns its other operand's NaN, and the integer model
// and the vector kernels each have their own rule. Quietened where values enter, the
// same NaN goes through every path and every build.

#include <cstdint>

#include "linalg/bit_pattern.h"

namespace mixcal {

// x with the quiet bit set if it is a NaN (payload and sign kept, as hardware quietens
// it); any other value as it is.
inline double quieted(double x) {
  constexpr std::uint64_t exponent = 0x7ff0000000000000;
  constexpr std::uint64_t fraction = 0x000fffffffffffff;
  constexpr std::uint64_t quiet_bit = 0x0008000000000000;
  const std::uint64_t bits = bits_of(x);
  const bool nan = (bits & exponent) == exponent && (bits & fraction) != 0;
  return nan ? double_of_bits(bits | quiet_bit) : x;
}

}  // namespace mixcal
