#pragma once

// A software model of the x87 extended format's arithmetic: values with a 64-bit
// significand, rounded to nearest even after every operation, and rounded once more
// (to nearest even, with subnormals and overflow) when converted to double. It gives
// bit for bit the results of the hardware type, signed zeros, infinities and NaN
// included, for the operands the program produces (doubles and the results of short
// expressions of doubles); its exponent is a 32-bit integer, so no product or quotient
// of doubles overflows or underflows before it is converted.
//
// Written with integer arithmetic only, so that it behaves the same on every platform;
// inline, because the solver's inner loop runs through it.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace mixcal {

struct SoftExtended {
  enum class Kind : std::uint8_t { zero, finite, infinite, nan };

  Kind kind = Kind::zero;
  bool negative = false;
  // finite: value = significand * 2^(exponent - 63), with bit 63 of the significand set.
  // nan: the x87 pattern, bits 63 and 62 set, the payload below.
  std::uint64_t significand = 0;
  std::int32_t exponent = 0;
};

namespace soft_detail {

__extension__ typedef unsigned __int128 uint128;  // GCC and Clang

using Kind = SoftExtended::Kind;

inline constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

inline SoftExtended make(Kind kind, bool negative, std::uint64_t significand = 0,
                         std::int32_t exponent = 0) {
  SoftExtended value;
  value.kind = kind;
  value.negative = negative;
  value.significand = significand;
  value.exponent = exponent;
  return value;
}

// The "real indefinite" NaN the hardware produces for an invalid operation.
inline SoftExtended default_nan() { return make(Kind::nan, true, top_bit | quiet_bit); }

inline SoftExtended infinity(bool negative) { return make(Kind::infinite, negative, top_bit); }

inline SoftExtended zero(bool negative) { return make(Kind::zero, negative); }

// The NaN an operation with NaN operands returns: the one with the larger
// significand, and of two with equal significands the positive one.
inline SoftExtended propagate_nan(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind != Kind::nan) {
    return b;
  }
  if (b.kind != Kind::nan) {
    return a;
  }
  if (a.significand != b.significand) {
    return a.significand > b.significand ? a : b;
  }
  return a.negative ? b : a;
}

inline int leading_zeros(uint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) {
    return std::countl_zero(high);
  }
  return 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

// Rounds the exact value  wide * 2^(exponent - 127)  (wide has bit 127 set; `sticky`
// stands for non-zero bits below it) to a 64-bit significand, nearest even.
inline SoftExtended round_to_extended(bool negative, uint128 wide, bool sticky,
                                      std::int32_t exponent) {
  auto significand = static_cast<std::uint64_t>(wide >> 64);
  const auto rest = static_cast<std::uint64_t>(wide);
  const bool above_half = rest > top_bit || (rest == top_bit && sticky);
  const bool exact_half = rest == top_bit && !sticky;
  if (above_half || (exact_half && (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of the top bit
      significand = top_bit;
      ++exponent;
    }
  }
  return make(Kind::finite, negative, significand, exponent);
}

// Shifts right by `shift` bits, folding what falls off into the lowest bit, so that
// later rounding still sees that the value was not exact.
inline uint128 shift_right_jamming(uint128 value, int shift) {
  if (shift == 0) {
    return value;
  }
  if (shift >= 128) {
    return value != 0 ? 1 : 0;
  }
  const uint128 lost = value & ((static_cast<uint128>(1) << shift) - 1);
  return (value >> shift) | (lost != 0 ? 1 : 0);
}

// Adds finite or zero a and b, b's sign already applied.
inline SoftExtended add_numbers(SoftExtended a, SoftExtended b) {
  if (a.kind == Kind::zero && b.kind == Kind::zero) {
    return zero(a.negative && b.negative);  // -0 + -0 is the only negative zero
  }
  if (a.kind == Kind::zero) {
    return b;
  }
  if (b.kind == Kind::zero) {
    return a;
  }
  if (b.exponent > a.exponent || (b.exponent == a.exponent && b.significand > a.significand)) {
    std::swap(a, b);  // a has the larger magnitude
  }
  const uint128 larger = static_cast<uint128>(a.significand) << 64;
  const uint128 smaller = shift_right_jamming(
      static_cast<uint128>(b.significand) << 64,
      static_cast<int>(std::min<std::int64_t>(std::int64_t{a.exponent} - b.exponent, 128)));
  std::int32_t exponent = a.exponent;
  if (a.negative == b.negative) {
    uint128 total = larger + smaller;
    bool sticky = false;
    if (total < larger) {  // carried past bit 127
      sticky = (total & 1) != 0;
      total = (total >> 1) | (static_cast<uint128>(1) << 127);
      ++exponent;
    }
    return round_to_extended(a.negative, total, sticky, exponent);
  }
  uint128 difference = larger - smaller;
  if (difference == 0) {
    return zero(false);  // x - x is +0 when rounding to nearest
  }
  const int shift = leading_zeros(difference);
  difference <<= shift;
  exponent -= shift;
  return round_to_extended(a.negative, difference, false, exponent);
}

inline SoftExtended add_signed(const SoftExtended& a, const SoftExtended& b, bool negate_b) {
  if (a.kind == Kind::nan || b.kind == Kind::nan) {
    return propagate_nan(a, b);
  }
  SoftExtended addend = b;
  addend.negative = b.negative != negate_b;
  if (a.kind == Kind::infinite || addend.kind == Kind::infinite) {
    if (a.kind == Kind::infinite && addend.kind == Kind::infinite &&
        a.negative != addend.negative) {
      return default_nan();
    }
    return a.kind == Kind::infinite ? a : addend;
  }
  return add_numbers(a, addend);
}

inline SoftExtended soft_from_double(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) {
    if (fraction == 0) {
      return infinity(negative);
    }
    return make(Kind::nan, negative, top_bit | quiet_bit | (fraction << 11));
  }
  if (biased == 0) {
    if (fraction == 0) {
      return zero(negative);
    }
    // Subnormal: normalise, the format has the range for it.
    const int shift = std::countl_zero(fraction);
    return make(Kind::finite, negative, fraction << shift, -1074 + 63 - shift);
  }
  return make(Kind::finite, negative, top_bit | (fraction << 11), biased - 1023);
}

inline double soft_to_double(const SoftExtended& value) {
  std::uint64_t bits = value.negative ? top_bit : 0;
  switch (value.kind) {
    case Kind::zero:
      break;
    case Kind::infinite:
      bits |= std::uint64_t{0x7ff} << 52;
      break;
    case Kind::nan:
      bits |= (std::uint64_t{0x7ff} << 52) | ((value.significand & ~top_bit) >> 11);
      break;
    case Kind::finite: {
      // Keep 53 bits of a normal result, fewer of a subnormal one.
      const std::int64_t exponent = value.exponent;
      const std::int64_t shift = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
      std::uint64_t kept = 0;
      bool round_up = false;
      if (shift < 64) {
        kept = value.significand >> shift;
        const std::uint64_t rest = value.significand & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        round_up = rest > half || (rest == half && (kept & 1) != 0);
      } else if (shift == 64) {
        round_up =
            value.significand > top_bit;  // exactly half of the smallest subnormal rounds to even 0
      }
      kept += round_up ? 1 : 0;
      if (exponent >= -1022) {
        std::int64_t biased = exponent + 1023;
        if (kept == (std::uint64_t{1} << 53)) {
          kept >>= 1;
          ++biased;
        }
        if (biased >= 0x7ff) {
          bits |= std::uint64_t{0x7ff} << 52;  // overflow to infinity
        } else {
          bits |=
              (static_cast<std::uint64_t>(biased) << 52) | (kept & ((std::uint64_t{1} << 52) - 1));
        }
      } else {
        // A subnormal that rounds up to 2^52 becomes the smallest normal: the carry
        // lands in the exponent field by itself.
        bits |= kept;
      }
      break;
    }
  }
  double result = 0;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

inline SoftExtended soft_add(const SoftExtended& a, const SoftExtended& b) {
  return add_signed(a, b, false);
}

inline SoftExtended soft_subtract(const SoftExtended& a, const SoftExtended& b) {
  return add_signed(a, b, true);
}

inline SoftExtended soft_multiply(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == Kind::nan || b.kind == Kind::nan) {
    return propagate_nan(a, b);
  }
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::infinite || b.kind == Kind::infinite) {
    if (a.kind == Kind::zero || b.kind == Kind::zero) {
      return default_nan();
    }
    return infinity(negative);
  }
  if (a.kind == Kind::zero || b.kind == Kind::zero) {
    return zero(negative);
  }
  uint128 product = static_cast<uint128>(a.significand) * b.significand;  // in [2^126, 2^128)
  std::int32_t exponent = a.exponent + b.exponent + 1;
  if ((product >> 127) == 0) {
    product <<= 1;
    --exponent;
  }
  return round_to_extended(negative, product, false, exponent);
}

inline SoftExtended soft_divide(const SoftExtended& a, const SoftExtended& b) {
  if (a.kind == Kind::nan || b.kind == Kind::nan) {
    return propagate_nan(a, b);
  }
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::infinite) {
    return b.kind == Kind::infinite ? default_nan() : infinity(negative);
  }
  if (b.kind == Kind::infinite) {
    return zero(negative);
  }
  if (b.kind == Kind::zero) {
    return a.kind == Kind::zero ? default_nan() : infinity(negative);
  }
  if (a.kind == Kind::zero) {
    return zero(negative);
  }
  // 128 quotient bits in two long divisions: (A * 2^64) / B, then the remainder's.
  const uint128 numerator = static_cast<uint128>(a.significand) << 64;
  const uint128 high = numerator / b.significand;  // in (2^63, 2^65)
  const uint128 remainder = numerator % b.significand;
  const uint128 low_numerator = remainder << 64;
  const auto low = static_cast<std::uint64_t>(low_numerator / b.significand);
  const bool sticky = low_numerator % b.significand != 0;
  if ((high >> 64) != 0) {  // A >= B: the quotient has 65 integer bits
    const uint128 wide = (high << 63) | (low >> 1);
    return round_to_extended(negative, wide, sticky || (low & 1) != 0, a.exponent - b.exponent);
  }
  const uint128 wide = (high << 64) | low;
  return round_to_extended(negative, wide, sticky, a.exponent - b.exponent - 1);
}

}  // namespace soft_detail

using soft_detail::soft_add;
using soft_detail::soft_divide;
using soft_detail::soft_from_double;
using soft_detail::soft_multiply;
using soft_detail::soft_subtract;
using soft_detail::soft_to_double;

inline SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
  return soft_add(a, b);
}
inline SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) {
  return soft_subtract(a, b);
}
inline SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
  return soft_multiply(a, b);
}
inline SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
  return soft_divide(a, b);
}

}  // namespace mixcal
