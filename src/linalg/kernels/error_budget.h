#pragma once

// The solver's update a + t * b, rounded first to a 64-bit significand and then to
// double (see extended.h), computed with one fused multiply-add where that is safe. The
// test is written once, in fma_decision.inc, over each instruction set's operations
// and over one double; this file holds its constants and the bound they keep.
//
// Below, V = a + t * b exactly, T = |t * b| (exact), u = 2^-64 (the 64-bit format's
// unit roundoff), e = 2^-53 (the double's) and eta = 2^-1075. Rounding x to double
// moves it by at most e|x| where the result is normal and by at most eta where it is
// not: by at most e|x| + eta in every case. Every bound below is strict; none is "to
// first order".
//
// What has to hold. The 64-bit evaluation rounds p = RN64(t * b), s = RN64(a + p) and
// returns RN53(s); the FMA returns f = RN53(V). The 64-bit format's exponent range is
// far wider than the double's, so its two roundings are relative:
//   |p - t*b| <= u T,   |s - (a + p)| <= u |a + p| <= u |V| + u^2 T,
// so |s - V| <= E = u(1 + u) T + u |V|. Let hb be the power of two with
// hb <= pred(|f|) < 2 hb (pred: the next double towards zero). The smaller half-gap
// around f is then H = hb e (below a power of two the gap is half the one above),
// |f| <= 2 hb and |V - f| <= e |f| <= 2H (when f is a power of two and V lies above
// it, |V - f| can exceed H). When |s - f| < H, s lies strictly nearer to f than to
// either neighbour, so RN53(s) = f; and |s - f| <= |V - f| + E. With
// |V| <= |f| + 2H <= 2 hb (1 + e), u |V| <= hb (2^-63 + 2^-116), so it is enough that
//   (goal)  |V - f| + u(1 + u) T  <  hb G,   G = 2^-53 - 2^-63 - 2^-116.
//
// What the test computes (fma_decision.inc), each rounding and its bound, with
// R = |V - f| <= 2H = 2^-52 hb:
//   f   = fma(t, b, a)              f = RN53(V)
//   (d, er) = TwoSum(a, -f)         d + er = a - f exactly, with er = x1 - y1 for
//                                   TwoSum's two exact differences x1 = a - a_part
//                                   and y1 = f + f_part; |er| <= e |d|, and
//                                   |d| <= (1 + e)(R + T), so |er| <= e(1 + e)(R + T).
//                                   |x1|, |y1| <= 2 |er|: each of f_part and a_part
//                                   rounds a double plus at most |er|, so lies within
//                                   |er| of that double's sum, and x1, y1 within 2 |er|
//   g   = fma(t, b, d)              t*b + d = V - f - er, rounded once:
//                                   |g - (V - f - er)| <= e(R + |er|) + eta
//   h   = g - y1, r = h + x1        each rounded once (y1 is known before x1, so the
//                                   residual waits for one addition fewer than with er
//                                   first): |h - (g - y1)| <= e |g - y1| + eta,
//                                   |r - (h + x1)| <= e |h + x1| + eta, where
//                                   |g - y1| <= (1 + e)(R + |er|) + eta + 2 |er| and
//                                   |h + x1| <= R + |g - (V - f - er)| + |h - (g - y1)|
//                                   Summed: |r - (V - f)| <= (3 + 4e) e R +
//                                   5 e^2 (R + T) + 4 eta
//                                   < hb 2^-103 + 2^-103 T + 2^-1073
//   sb  = RN(margin |b|)            once per column: margin = u(1 + 2^-20); the guard
//                                   |b| >= F = 2^-484 keeps margin |b| normal, so
//                                   sb >= (1 - e) margin |b|; below the guard, and for
//                                   a b that is not a number, sb = +inf
//   gt  = |t|                       once per row and step; the guard on t admits it
//                                   where |t| >= F (so t is neither zero nor NaN).
//                                   A set whose compare takes a mask keeps gt = |t|
//                                   and the guard's mask; the others make gt = +inf
//                                   where the guard refuses t
//   rhs = hb C                      C = 2^-53 - 2^-63 - 2^-83; exact for hb >= 2^-968,
//                                   hb a power of two (made from f's bits, see below)
//   room = fma(-gt, sb, rhs)        X = rhs - gt sb rounded once, beside the residual
//                                   rather than after it: room <= (1 + e) X + eta
//                                   where X > 0, room <= 0 where X <= 0; where the
//                                   guard on b refuses, or gt = +inf, -inf (an
//                                   infinite factor times one of at least F, from a
//                                   finite rhs) or NaN
//   pass: |r| < room                an ordered compare, under the guard's mask where
//                                   the set keeps one: so both guards admitted, X > 0,
//                                   and t and b are finite
//
// Why pass implies the goal. From |r| < room <= (1 + e)(rhs - |t| sb) + eta,
// rhs <= hb C, the bound on sb and |r| >= R - |r - (V - f)|:
//   R < (1 + e) hb C + eta + |r - (V - f)| - (1 + e)(1 - e) u (1 + 2^-20) T.
// Since (1 - e)(1 + 2^-20) - (1 + u) > 2^-21, the margin's extra 2^-20 leaves more
// than 2^-85 T beside u(1 + u) T, which pays for the 2^-103 T in r's error:
//   R + u(1 + u) T < hb C + hb C e + eta + hb 2^-103 + 2^-1073
//                  < hb C + hb 2^-106 + hb 2^-103 + 2^-1072.
// The test fails for every hb below 2^-969 (below), so 2^-1072 <= hb 2^-103, and
//   R + u(1 + u) T < hb (C + 2^-106 + 2^-103 + 2^-103) < hb (C + 2^-101) < hb G,
// as G - C = 2^-83 - 2^-116 > 2^-101: the 2^-83 in C pays for the test's own
// roundings and its subnormal errors, with room to spare.
//
// hb C is made by subtracting a constant from the bit pattern of hb. For hb >= 2^-968
// that is hb C exactly; at hb = 2^-969 it is a subnormal below hb C, which only makes
// the test stricter; at hb = 2^-970 the subtraction reaches the sign bit and gives a
// NaN, and below that a negative number, so room is NaN or negative and no |r| passes.
//
// The guards (|t|, |b| >= F) make t*b a multiple of ulp(t) ulp(b) >= 2^-1072, and a is
// a multiple of 2^-1074: V is then zero or at least 2^-1074 in size, and f is zero only
// when V is exactly zero, where the FMA and the 64-bit evaluation follow the same
// signed-zero rule (and the bits of f minus one give hb = +inf, so rhs is huge). A
// row with a zero multiplier is refused too; the exact path leaves it as it is. NaN or
// infinite operands and overflow make r NaN or room -inf or NaN: those fail, and the
// 64-bit evaluation (with its own NaN rule) decides them.
//
// Halving the margin lets wrong results through on adversarial operands, and so does
// taking the gap above f for hb, or letting margin |b| underflow; the tests show each.
// f is stored at once for every row; a refused row is evaluated again from its value
// before the step.
//
// Without a fused multiply-add (split_product_decision.inc), with the same margin, C,
// hb from f's bits and guards:
//   p = RN(t * b), pe = t * b - p   exact (Dekker's product from halves of t and b: each
//                                   product of halves has at most 52 significant bits
//                                   and is a multiple of ulp(t) ulp(b) >= 2^-1072, so
//                                   it is a double, subnormal or not; an overflow makes
//                                   pe infinite or NaN, and the test fails)
//   s = RN(a + p), se = a + p - s   exact (TwoSum)
//   w = RN(se + pe)                 V = s + w + we exactly, |we| <= e |w| + eta; with
//                                   |se| <= e |s| and |pe| <= e T (p is normal, as
//                                   T >= 2^-968), |w| <= (1 + e)(e |s| + e T) + eta
//   f = RN(s + w), fe = w - (f - s) = s + w - f exactly where |s| >= |w| (Fast2Sum),
//                                   so R <= |fe| + e |w| + eta
//   lhs = RN(RN(|t| sb) + |fe|)     >= (1 - e)^3 margin T + (1 - e) |fe|: |t| sb >=
//                                   2^-1032 is normal where both guards admit
// The test leaves w's rounding (e |w| + eta) out of lhs: the margin and C pay for it.
// Where |s| < |w|, fe need not be exact, but the test fails: then
// |w| < (1 + e)(e |w| + e T) + eta gives |w| < e (1 + 2^-51) T + 2 eta, and
// hb < |f| <= 2 |w|, so rhs <= hb C < 2^-105 (1 + 2^-51) T + 2^-1125, while
// lhs >= RN(|t| sb) >= (1 - e)^2 margin T > 2^-65 T > rhs (T >= 2^-968; an
// infinite or NaN fe fails too). f need not be RN53(V) beforehand, and R has no bound.
// Where the test passes, |fe| < hb C / (1 - e) < 2^-52 hb and |f| <= 2 hb, so
// |s| <= |f| + |w| + |fe| gives |s| < 2 hb (1 + 2^-50) + 2^-52 T + 2 eta, and
// e |w| < 2^-104 hb + 2^-105 T + 2^-1120. From lhs < rhs <= hb C:
//   R + u(1 + u) T < hb C / (1 - e) + 2^-104 hb + 2^-105 T + 2^-1073
//                    - ((1 - e)^2 margin - u(1 + u)) T,
// where (1 - e)^2 margin - u(1 + u) > 2^-21 u > 2^-105 (the margin's extra 2^-20), and
// hb C / (1 - e) < hb (C + 2^-105); with hb >= 2^-969 where the test passes,
//   R + u(1 + u) T < hb (C + 2^-105 + 2^-104 + 2^-104) < hb (C + 2^-102) < hb G,
// so R < H: f is RN53(V) after all, and the goal holds as above. f is zero only where
// V is: s + w = 0 needs |w| = |s|, but se is not zero only where a + p is not exact,
// and then |s| >= |p| / 2 while |w| is about 2^-52 |s| at most; with se zero, w = pe
// exactly and V = s + w. For the quotient, a - q d is taken as RN((a - p) - pe) with
// p = RN(q d): a - p is exact (p is within a factor two of a), and so is the result,
// the remainder being a double.

#include <cmath>
#include <cstdint>
#include <limits>

#include "linalg/bit_pattern.h"

namespace mixcal {

inline constexpr double fused_update_margin = 0x1p-64 * (1 + 0x1p-20);
// The extra 2^-20 leaves more than 2^-21 u T beside u(1 + u) T, after sb's rounding.
static_assert((1 - 0x1p-53) * (1 + 0x1p-20) - (1 + 0x1p-64) > 0x1p-21);
// And after sb's and |t| sb's roundings, in the test without a fused multiply-add.
static_assert((1 - 0x1p-53) * (1 - 0x1p-53) * (1 + 0x1p-20) - (1 + 0x1p-64) > 0x1p-21);

// Veltkamp's splitting factor for doubles, 2^27 + 1: halves of 26 significant bits.
inline constexpr double split_product_factor = 0x1p27 + 1;

namespace fused_detail {

inline constexpr std::uint64_t exponent_mask = 0x7ff0000000000000;
inline constexpr double half_gap_factor = 0x1p-53 - 0x1p-63 - 0x1p-83;  // C
static_assert(half_gap_factor + 0x1p-83 + 0x1p-63 == 0x1p-53, "C is exact");
// bits(hb) - hb_to_rhs = bits(hb * C) for a power of two hb >= 2^-968.
inline constexpr std::uint64_t hb_to_rhs = bits_of(1.0) - bits_of(half_gap_factor);
static_assert(double_of_bits(bits_of(0x1p-968) - hb_to_rhs) == 0x1p-968 * half_gap_factor);
static_assert(double_of_bits(bits_of(0x1p1023) - hb_to_rhs) == 0x1p1023 * half_gap_factor);
static_assert(double_of_bits(bits_of(0x1p-969) - hb_to_rhs) < 0x1p-969 * half_gap_factor);
// At 2^-970 the bits are those of a NaN: sign set, exponent all ones, fraction not 0.
static_assert(((bits_of(0x1p-970) - hb_to_rhs) & 0xfff0000000000000) == 0xfff0000000000000 &&
              ((bits_of(0x1p-970) - hb_to_rhs) & 0x000fffffffffffff) != 0);

}  // namespace fused_detail

// F, the least |t| and |b| the test admits. Where both are admitted:
// - t * b is a multiple of ulp(t) ulp(b) >= 2^-1072, so V is a multiple of 2^-1074;
// - margin * |b| is a normal double, so that rounding it costs at most a relative
//   2^-53 (below 2^-1022 the rounding is absolute, up to 2^-1075, and |t| times that
//   can outweigh the whole slack);
// - T >= F^2 = 2^-968.
// Rows and columns below it are left to the 64-bit evaluation: no matrix of mixture
// data comes near it.
inline constexpr double fused_update_least_factor = 0x1p-484;
static_assert(0x1p-536 == fused_update_least_factor * 0x1p-52, "ulp(F) = 2^-536");
static_assert(0x1p-536 * 0x1p-536 >= 0x1p-1074);
static_assert(fused_update_margin * fused_update_least_factor >=
              std::numeric_limits<double>::min());
static_assert(fused_update_least_factor * fused_update_least_factor > 0x1p-969);

// What the test needs of b, computed once for every row that is updated with it. No
// member initialisers: a panel keeps an array of these per call, filled step by step,
// and zeroing it first cost 1 to 2 % of the AVX-512 program.
struct FusedUpdateColumn {
  double b;
  double scaled_b;  // RN(margin * |b|), or +inf where the guard refuses b
};

inline FusedUpdateColumn fused_update_column(double b, double margin) {
  const double magnitude = std::fabs(b);
  const double scaled = magnitude >= fused_update_least_factor
                            ? margin * magnitude
                            : std::numeric_limits<double>::infinity();
  return {b, scaled};
}

// The quotient a / d, rounded first to a 64-bit significand and then to double: the
// division's own result q = RN53(a / d) where that is safe, hb being q's as above.
// Rounding a / d to 64 bits first moves it by at most u |q| <= 2^-63 hb, so both give
// q when |a / d - q| < hb (2^-53 - 2^-63). The test's terms:
//   rr  = fma(-q, d, a)       a - q d exactly: the remainder of a correctly rounded
//                             quotient is at most about 2^-53 |a| and a multiple of
//                             ulp(q) ulp(d), about 2^-105 |a| >= 2^-1005 when
//                             |a| >= 2^-900, so it is a double when q is finite;
//                             |a / d - q| = |rr| / |d|. The limits 2^-400 <= |d| <=
//                             2^400 do not keep q finite: a = 2^1000, d = 2^-100
//                             gives q = +inf, whose bits minus one make hb = 2^1023,
//                             which passes; rr is then infinite and the compare
//                             fails
//   hb (2^-53 - margin)       exact: hb >= 2^-968 keeps the product normal
//   |d| * that                one rounding, relative since |d| hb >= |a| / 2 >= 2^-901
//   margin = 2^-63 + 2^-83    the 2^-83 pays for that one rounding
// A zero a gives a zero of the sign both agree on. Anything else (tiny or huge
// operands, infinities, NaN) is left to the 64-bit evaluation.
inline constexpr double fused_quotient_margin = 0x1p-63 + 0x1p-83;

// The margins this budget proves, which the kernels take (the tests build the kernels
// again with smaller ones, which must let wrong results through).
struct FusedMargins {
  static constexpr double update = fused_update_margin;
  static constexpr double quotient = fused_quotient_margin;
};

// `remainder(a, q, d)` is a - q * d rounded once (exact for the operands that reach it).
template <typename Remainder>
inline bool try_fused_quotient(double a, double d, Remainder remainder, double margin,
                               double& result) {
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
  // As in the update's test: the smaller gap below a power of two q.
  const double hb = double_of_bits((bits_of(q) - 1) & exponent_mask);
  if (!(magnitude_a >= 0x1p-900 && hb >= 0x1p-968 && hb <= 0x1p1023)) {
    return false;
  }
  return std::fabs(remainder(a, q, d)) < magnitude_d * (hb * (0x1p-53 - margin));
}

}  // namespace mixcal
