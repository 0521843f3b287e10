#pragma once

// The solver's update a + t * b, rounded first to a 64-bit significand and then to
// double (see extended.h), computed with one fused multiply-add where that is safe.
// Below, V = a + t * b exactly, u = 2^-64 (the 64-bit format's unit roundoff),
// e = 2^-53 (the double's), and eta = 2^-1075 (the absolute error of rounding into the
// subnormal range).
//
// What has to hold. The 64-bit evaluation rounds p = RN64(t * b), s = RN64(a + p) and
// returns RN53(s); the FMA returns f = RN53(V). The 64-bit format's exponent range is
// far wider than the double's, so its two roundings are relative:
//   |p - t*b| <= u |t*b|,   |s - (a + p)| <= u |a + p| <= u |V| + u^2 |t*b|,
// and |s - V| <= E = u(1 + u)|t*b| + u|V|. Let hb be the power of two with
// hb <= pred(|f|) < 2 hb (pred: the next double towards zero). The smaller half-gap
// around f is then H = hb e (below a power of two the gap is half the one above), and
// |f| <= 2 hb. When |V - f| + E < H, s lies strictly nearer to f than to either
// neighbour, so RN53(s) = f. With |V| <= 2 hb + H, u|V| <= hb (2^-63 + 2^-117), so it
// is enough that
//   (goal)  |V - f| + u(1 + u)|t*b|  <  hb (2^-53 - 2^-63 - 2^-117).
//
// What the test computes, each rounding and its bound:
//   f   = fma(t, b, a)                 f = RN53(V): |V - f| <= H <= e|f|
//   (d, er) = TwoSum(a, -f)            d + er = a - f exactly; |er| <= e|d|
//   g   = fma(t, b, d)                 t*b + d = (V - f) - er, rounded: one e, one eta
//   r   = g + er                       rounded: one e, one eta; so, with |d| <= (1+e)
//                                      (|t*b| + |V - f|), |r - (V - f)| <= 2^-104 hb +
//                                      2^-105 |t*b| + 2 eta (to first order)
//   sb  = RN(margin |b|)               margin = u(1 + 2^-20); |b| >= 2^-958 keeps
//                                      margin |b| normal, so sb >= (1 - e) margin |b|
//   lhs = fma(|t|, sb, |r|)            one e, one eta
//   rhs = hb C                         C = 2^-53 - 2^-63 - 2^-83; exact, hb a power of
//                                      two (made from f's bits, see below)
//   pass: lhs < rhs and RN(|t| |b|) >= 2^-969 (1 + 2^-52)
//
// Why pass implies the goal. From lhs < rhs,
//   |r| + (1 - e) margin |t*b|  <  (rhs + eta) / (1 - e).
// The margin's extra 2^-20 leaves u |t*b| ((1 + 2^-20)(1 - e) - (1 + u)) > 2^-85 |t*b|
// beside u(1 + u)|t*b|, which pays for the 2^-105 |t*b| in r's error and for the
// rounding of sb. What is left, hb times 2^-83 in C, pays for the rest:
//   the rounding of lhs, rhs e              <= 2^-106 hb
//   r's error proportional to f             <= 2^-104 hb
//   u times the second-order part of |V|    <= 2^-117 hb
//   the absolute errors, four eta           <= 2^-1073
// and the last is at most 2^-104 hb, since the test fails for every hb below 2^-969:
// hb C is made by subtracting a constant from the bit pattern of hb, which then turns
// negative (at hb = 2^-969 it gives a subnormal below hb C, which only makes the test
// stricter). So the absolute error terms never matter, however small t*b is.
//
// The condition on |t| |b| (its rounded value a unit above 2^-969, so the exact one is
// above 2^-969) keeps t*b a multiple of 2^-1074, as a is: V is then zero or at least
// 2^-1074 in size, and f is zero only when V is exactly zero, where the FMA and the
// 64-bit evaluation follow the same signed-zero rule (and the bits of f minus one give
// hb = +inf, so rhs is huge). NaN or infinite operands and overflow make r or lhs NaN:
// those fail, and the 64-bit evaluation (with its own NaN rule) decides them.
//
// Halving the margin lets wrong results through on adversarial operands, and so does
// taking the gap above f for hb, or letting margin |b| underflow; the tests show each.

#include <cmath>
#include <cstdint>
#include <limits>

#include "linalg/bit_pattern.h"

namespace mixcal {

inline constexpr double fused_update_margin = 0x1p-64 * (1 + 0x1p-20);

namespace fused_detail {

inline constexpr std::uint64_t exponent_mask = 0x7ff0000000000000;
inline constexpr std::uint64_t magnitude_mask = 0x7fffffffffffffff;
inline constexpr double half_gap_factor = 0x1p-53 - 0x1p-63 - 0x1p-83;
// bits(hb) - hb_to_rhs = bits(hb * half_gap_factor) for a power of two hb.
inline constexpr std::uint64_t hb_to_rhs =
    bits_of(1.0) - bits_of(half_gap_factor);

}  // namespace fused_detail

// Least rounded |t| * |b| for which the exact product is above 2^-969.
inline constexpr double fused_update_least_product = 0x1.0000000000001p-969;

// What the test needs of b, computed once for every row that is updated with it.
struct FusedUpdateColumn {
  double b = 0;
  double magnitude_b = 0;
  double scaled_b = 0;  // RN(margin * |b|)
};

// Least |b| for which margin * |b| is a normal double, so that rounding it costs at
// most a relative 2^-53. Below it the rounding is absolute, up to 2^-1075, and |t|
// times that can outweigh the whole slack: the column is then left to the 64-bit
// evaluation (scaled_b is infinite, so no row passes).
inline constexpr double fused_update_least_b = 0x1p-958;

inline FusedUpdateColumn fused_update_column(double b, double margin) {
  const double magnitude = std::fabs(b);
  const double scaled =
      magnitude >= fused_update_least_b ? margin * magnitude : std::numeric_limits<double>::infinity();
  return {b, magnitude, scaled};
}

// Tries a + t * column.b with `fma`. Returns true, with the result in `result`, when it
// is the 64-bit-significand evaluation's result; false when that evaluation must decide.
template <typename Fma>
inline bool try_fused_update(double a, double t, const FusedUpdateColumn& column, Fma fma,
                             double& result) {
  using namespace fused_detail;
  const double f = fma(t, column.b, a);  // RN53(V)
  // d + er = a - f exactly (TwoSum)
  const double minus_f = -f;
  const double d = a + minus_f;
  const double d_minus_a = d - a;
  const double a_part = d - d_minus_a;
  const double er = (a - a_part) + (minus_f - d_minus_a);
  // r = V - f, up to 2^-104 hb + 2^-105 |t*b| and two subnormal roundings
  const double r = fma(t, column.b, d) + er;
  const double magnitude_t = std::fabs(t);
  // |V - f| + what the 64-bit evaluation's roundings may add, rounded once
  const double lhs = fma(magnitude_t, column.scaled_b, std::fabs(r));
  // hb: f's bits minus one, so that a power of two f takes the smaller gap below it
  const std::uint64_t hb_bits = (bits_of(f) - 1) & exponent_mask;
  // hb * C, by the exponent; negative below hb = 2^-969, where the test must fail
  const double rhs = double_of_bits(hb_bits - hb_to_rhs);
  result = f;
  return lhs < rhs && magnitude_t * column.magnitude_b >= fused_update_least_product;
}

// The quotient a / d, rounded first to a 64-bit significand and then to double: the
// division's own result q = RN53(a / d) where that is safe, hb being q's as above.
// Rounding a / d to 64 bits first moves it by at most u |q| <= 2^-63 hb, so both give
// q when |a / d - q| < hb (2^-53 - 2^-63). The test's terms:
//   rr  = fma(-q, d, a)       a - q d exactly: the remainder of a correctly rounded
//                             quotient is at most about 2^-53 |a| and a multiple of
//                             ulp(q) ulp(d), about 2^-105 |a| >= 2^-1005 when
//                             |a| >= 2^-900, so it is a double (2^-400 <= |d| <=
//                             2^400 keeps q and q d in range); |a / d - q| = |rr| / |d|
//   hb (2^-53 - margin)       exact: hb >= 2^-968 keeps the product normal
//   |d| * that                one rounding, relative since |d| hb >= |a| / 2 >= 2^-901
//   margin = 2^-63 + 2^-83    the 2^-83 pays for that one rounding
// A zero a gives a zero of the sign both agree on. Anything else (tiny or huge
// operands, infinities, NaN) is left to the 64-bit evaluation.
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
  // As in try_fused_update: the smaller gap below a power of two q.
  const double hb = double_of_bits((bits_of(q) - 1) & exponent_mask);
  if (!(magnitude_a >= 0x1p-900 && hb >= 0x1p-968 && hb <= 0x1p1023)) {
    return false;
  }
  const double remainder = fma(-q, d, a);
  return std::fabs(remainder) < magnitude_d * (hb * (0x1p-53 - margin));
}

}  // namespace mixcal
