#pragma once

// The solver's update a + t * b, rounded first to a 64-bit significand and then to
// double (see extended.h), computed with one fused multiply-add where that is safe.
//
// An FMA gives f = RN53(V) for the exact V = a + t * b. The two roundings of the
// 64-bit-significand evaluation move V by at most E = u(1+u)|t*b| + u|V|, u = 2^-64,
// so both give the same double unless V lies within E of a midpoint between f and a
// neighbour. The test below bounds |V - f| + E from above with an error-free residual
// and passes only when that is below the smaller half-gap around f:
//
//   (d, er) = TwoSum(a, -f)               d + er = a - f exactly
//   r       = fma(t, b, d) + er            V - f, to 2^-104(|f| + |t*b|) + 2^-1075
//   lhs     = fma(|t|, RN(margin * |b|), |r|)
//   rhs     = hb * C, hb = 2^floor(log2(pred |f|)), C = 2^-53 - 2^-63 - 2^-83
//   pass    = lhs < rhs and RN(|t| * |b|) >= 2^-969 (1 + 2^-52)
//
// with margin = 2^-64 (1 + 2^-20): the slack covers the roundings of lhs, of
// margin * |b| and of r. The smaller half-gap around f is at least hb * 2^-53, and
// |f| <= 2 hb, which the 2^-63 in C accounts for. hb * C is formed by subtracting a
// constant from the bit pattern of hb; below hb = 2^-969 the pattern goes negative and
// the test fails, so f is never tiny. The condition on |t| * |b| (its rounded value a
// unit above 2^-969, so the exact one is above 2^-969) keeps t * b away from the
// subnormal range: t * b is then a multiple of 2^-1074, like a, and f is zero only when
// V is exactly zero, where the FMA and the 64-bit evaluation follow the same
// signed-zero rule (and hb is +inf, so rhs is huge).
// NaN or infinite operands and overflow make r or lhs NaN: those fail, and the
// 64-bit-significand evaluation (with its own NaN rule) decides them.
//
// Halving the margin lets wrong results through on adversarial operands; the tests use
// that as their negative control.

#include <bit>
#include <cmath>
#include <cstdint>

namespace mixcal {

inline constexpr double fused_update_margin = 0x1p-64 * (1 + 0x1p-20);

namespace fused_detail {

inline constexpr std::uint64_t exponent_mask = 0x7ff0000000000000;
inline constexpr std::uint64_t magnitude_mask = 0x7fffffffffffffff;
inline constexpr double half_gap_factor = 0x1p-53 - 0x1p-63 - 0x1p-83;
// bits(hb) - hb_to_rhs = bits(hb * half_gap_factor) for a power of two hb.
inline constexpr std::uint64_t hb_to_rhs =
    std::bit_cast<std::uint64_t>(1.0) - std::bit_cast<std::uint64_t>(half_gap_factor);

}  // namespace fused_detail

// Least rounded |t| * |b| for which the exact product is above 2^-969.
inline constexpr double fused_update_least_product = 0x1.0000000000001p-969;

// What the test needs of b, computed once for every row that is updated with it.
struct FusedUpdateColumn {
  double b = 0;
  double magnitude_b = 0;
  double scaled_b = 0;  // RN(margin * |b|)
};

inline FusedUpdateColumn fused_update_column(double b, double margin) {
  const double magnitude = std::fabs(b);
  return {b, magnitude, margin * magnitude};
}

// Tries a + t * column.b with `fma`. Returns true, with the result in `result`, when it
// is the 64-bit-significand evaluation's result; false when that evaluation must decide.
template <typename Fma>
inline bool try_fused_update(double a, double t, const FusedUpdateColumn& column, Fma fma,
                             double& result) {
  using namespace fused_detail;
  const double f = fma(t, column.b, a);
  const double minus_f = -f;
  const double d = a + minus_f;
  const double d_minus_a = d - a;
  const double a_part = d - d_minus_a;
  const double er = (a - a_part) + (minus_f - d_minus_a);
  const double r = fma(t, column.b, d) + er;
  const double magnitude_t = std::fabs(t);
  const double lhs = fma(magnitude_t, column.scaled_b, std::fabs(r));
  const std::uint64_t hb = (std::bit_cast<std::uint64_t>(f) - 1) & exponent_mask;
  const double rhs = std::bit_cast<double>(hb - hb_to_rhs);
  result = f;
  return lhs < rhs && magnitude_t * column.magnitude_b >= fused_update_least_product;
}

// The quotient a / d, rounded first to a 64-bit significand and then to double: the
// division's own result q = RN53(a / d) where that is safe. The remainder
// rr = a - q * d is exact from one FMA when no part of it underflows (|a| >= 2^-900 and
// 2^-400 <= |d| <= 2^400 keep it so), and |a / d - q| = |rr| / |d|. Rounding a / d to
// 64 bits first moves it by at most 2^-64 * 2 hb, so both give q when
//
//   |rr| < |d| * hb * (2^-53 - margin),  margin = 2^-63 + 2^-83,
//
// the 2^-83 covering the rounding of the product. A zero a gives a zero of the sign
// both agree on. Anything else (tiny or huge operands, infinities, NaN) is left to the
// 64-bit evaluation.
inline constexpr double fused_quotient_margin = 0x1p-63 + 0x1p-83;

template <typename Fma>
inline bool try_fused_quotient(double a, double d, Fma fma, double margin, double& result) {
  using namespace fused_detail;
  const double q = a / d;
  result = q;
  const double magnitude_d = std::fabs(d);
  if (!(magnitude_d >= 0x1p-400 && magnitude_d <= 0x1p400)) {
    return false;
  }
  if (a == 0.0) {
    return true;
  }
  const double magnitude_a = std::fabs(a);
  const double hb = std::bit_cast<double>((std::bit_cast<std::uint64_t>(q) - 1) & exponent_mask);
  if (!(magnitude_a >= 0x1p-900 && hb >= 0x1p-968 && hb <= 0x1p1023)) {
    return false;
  }
  const double remainder = fma(-q, d, a);
  return std::fabs(remainder) < magnitude_d * (hb * (0x1p-53 - margin));
}

}  // namespace mixcal
