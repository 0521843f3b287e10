#pragma once

// The bit pattern of a double, and the double of a bit pattern: what std::bit_cast
// gives, which the standard library of every target here does not have yet.

#include <cstdint>

namespace mixcal {

constexpr std::uint64_t bits_of(double value) { return __builtin_bit_cast(std::uint64_t, value); }

constexpr double double_of_bits(std::uint64_t bits) { return __builtin_bit_cast(double, bits); }

}  // namespace mixcal
