#pragma once

// The body of rounded_shares and rounded_ratio_of_sums, with the scale of the fast
// path's error bound as a parameter: the library uses the bound as proven (a scale of
// 2^0); the tests instantiate a weakened one, which must let wrong doubles through.
// docs/arithmetic.md gives the budget behind each constant.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "conversion/power_of_two.h"
#include "conversion/rounded_shares.h"
#include "linalg/bit_pattern.h"

namespace mixcal::rounded {

// hi + lo = a + b exactly (Knuth's TwoSum, any order of magnitude).
inline TwoDoubles two_sum(double a, double b) {
  const double s = a + b;
  const double b_virtual = s - a;
  const double a_virtual = s - b_virtual;
  return {s, (a - a_virtual) + (b - b_virtual)};
}

// hi + lo = a x b exactly (Dekker's product with Veltkamp's split into 26-bit halves),
// for |a|, |b| within [2^-700, 2^400] and a product within the normal range. No fused
// multiply-add: MinGW-w64's std::fma is not correctly rounded, and not every target has
// the instruction.
inline TwoDoubles split(double a) {
  constexpr double splitter = 0x1p27 + 1;
  const double t = splitter * a;
  const double high = t - (t - a);
  return {high, a - high};
}
inline TwoDoubles two_product(double a, double b) {
  const double p = a * b;
  const TwoDoubles x = split(a);
  const TwoDoubles y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// The range in which the fast path's operations are exact where the budget says so
// (no product or remainder underflows, no split overflows); values outside it, and
// subnormal or non-finite ones, go to the exact path.
inline bool in_fast_range(double value) {
  const double magnitude = std::fabs(value);
  return magnitude >= 0x1p-300 && magnitude <= 0x1p300;
}

inline std::optional<Approx> approximate(const Term& term) {
  const double a = term.a;
  const double b = term.b;
  switch (term.form) {
    case TermForm::plain:
      if (a != 0 && !in_fast_range(a)) {
        return std::nullopt;
      }
      return Approx{a, 0, 0};
    case TermForm::product: {
      if (!in_fast_range(b) || (a != 0 && !in_fast_range(a))) {
        return std::nullopt;
      }
      const TwoDoubles p = two_product(a, b);  // exact; |lo| <= ulp(hi) / 2
      return Approx{p.hi, p.lo, 0};
    }
    case TermForm::quotient: {
      if (!in_fast_range(b) || (a != 0 && !in_fast_range(a))) {
        return std::nullopt;
      }
      const double q = a / b;
      if (a == 0) {
        return Approx{q, 0, 0};
      }
      // r = a - q b exactly: the remainder of a correctly rounded quotient is a double,
      // a - p is exact (p within a factor 2 of a), and so is the subtraction of e.
      const TwoDoubles p = two_product(q, b);
      const double r = (a - p.hi) - p.lo;
      // a / b = q + r / b, |r / b| <= ulp(q) / 2 <= 2^-53 |q|; the rounding of r / b
      // errs by at most 2^-53 of that: 2^-106 |q|.
      return Approx{q, r / b, 0x1p-106 * std::fabs(q)};
    }
  }
  return std::nullopt;
}

// The sum of the terms by Ogita, Rump and Oishi's Sum2 over their his and los: the
// TwoSum errors gathered in sigma, |s + sigma - sum| <= gamma(2m) 2^-53 2m (1 + 2^-53)^2m
// sum |v| <= (2m)^2 2^-106 1.01 sum |v| for the 2m values v (m < 2^22), plus each term's
// own bound. `parts` are the terms' approximations; nothing where any is missing.
inline std::optional<Approx> approximate_sum(std::span<const std::optional<Approx>> parts) {
  if (parts.size() >= (std::size_t{1} << 22)) {
    return std::nullopt;
  }
  double s = 0;
  double sigma = 0;
  double magnitudes = 0;
  double bounds = 0;
  for (const std::optional<Approx>& value : parts) {
    if (!value) {
      return std::nullopt;
    }
    for (const double v : {value->hi, value->lo}) {
      const TwoDoubles added = two_sum(s, v);
      s = added.hi;
      sigma += added.lo;
      magnitudes += std::fabs(v);
    }
    bounds += value->bound;
  }
  const double values = 2.0 * static_cast<double>(parts.size());
  const TwoDoubles sum = two_sum(s, sigma);
  // Each sum of positive bounds is computed within a relative 2^-40 (2m 2^-53 < 2^-29
  // of rounding on sums of at most 2^23 values), which the factors pay for.
  return Approx{sum.hi, sum.lo,
                (bounds + values * values * 0x1p-106 * 1.01 * magnitudes) * (1 + 0x1p-28)};
}

inline std::optional<Approx> approximate_sum(std::span<const Term> terms,
                                             std::vector<std::optional<Approx>>& parts) {
  parts.resize(terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) {
    parts[i] = approximate(terms[i]);
  }
  return approximate_sum(parts);
}

// n / d rounded to the nearest double, where the bounds decide it; nothing where they
// do not (or where the quotient is outside the range the budget covers).
template <int bound_scale_log2>
std::optional<double> decided_quotient(const Approx& n, const Approx& d) {
  const double d_size = std::fabs(d.hi);
  if (!(d_size > 0) || !(d.bound <= 0x1p-20 * d_size)) {
    return std::nullopt;
  }
  if (n.hi == 0) {
    if (n.bound == 0) {
      return n.hi / d.hi;  // an exact zero, with the quotient's sign
    }
    return std::nullopt;
  }
  // Operands and quotient well inside the normal range, so that the remainder's
  // product and its halves' products are exact.
  const double xh = n.hi / d.hi;
  const double size = std::fabs(xh);
  if (!(size >= 0x1p-900 && size <= 0x1p900 && std::fabs(n.hi) >= 0x1p-900 && d_size >= 0x1p-900)) {
    return std::nullopt;
  }
  // (n.hi + n.lo) / (d.hi + d.lo) = xh + R / (d.hi + d.lo), R = (n.hi - xh d.hi) + n.lo -
  // xh d.lo; the first part is exact as in approximate(), the rest is rounded.
  const TwoDoubles p = two_product(xh, d.hi);
  const double remainder = (n.hi - p.hi) - p.lo;
  const double rest = remainder + (n.lo - xh * d.lo);
  const TwoDoubles x = two_sum(xh, rest / d.hi);
  // The double-double quotient errs by at most 2^-101 |xh|; the operands' bounds add
  // (n.bound + |x| d.bound) / (|d| - d.bound), |x| <= |xh| (1 + 2^-52) and |d| - d.bound
  // >= |d.hi| (1 - 2^-19.9). The factors pay for the rounding of this line.
  constexpr double scale = power_of_two(bound_scale_log2);
  const double error = (0x1p-100 * size + (n.bound + 1.001 * size * d.bound) / (0.999 * d_size)) *
                       (1 + 0x1p-40) * scale;
  // Every value within `error` of x.hi + x.lo rounds to x.hi where the interval stays
  // strictly inside x.hi's rounding interval: half an ulp above, and half an ulp below
  // (a quarter where |x.hi| is a power of two, whose lower neighbour is closer).
  // From the bits of |x.hi|, a normal double here: half an ulp is 2^-53 of its power
  // of two, and its significand is all zeros where it is a power of two.
  const std::uint64_t bits = bits_of(std::fabs(x.hi));
  constexpr std::uint64_t significand_bits = (std::uint64_t{1} << 52) - 1;
  const double half_ulp_up = double_of_bits((bits & ~significand_bits) - (std::uint64_t{53} << 52));
  const double half_ulp_down = (bits & significand_bits) == 0 ? half_ulp_up / 2 : half_ulp_up;
  const double beyond = x.hi < 0 ? -x.lo : x.lo;  // toward larger magnitude
  // beyond +- error is rounded, by at most 2^-53 of itself: a limit 2^-51 inside the
  // half ulp keeps the comparison strict for the exact sum (the scale shrinks this
  // room with the bound).
  constexpr double room = 1 - power_of_two(-51 + bound_scale_log2);
  if (beyond + error < half_ulp_up * room && beyond - error > -half_ulp_down * room) {
    return x.hi;
  }
  return std::nullopt;
}

// The shares of the terms into `share` (as many); true where the terms sum to exactly
// zero, every share NaN then. `parts` holds the terms' approximations, reused from call
// to call.
template <int bound_scale_log2>
bool rounded_shares_into(std::span<const Term> terms, std::span<double> share,
                         SharesScratch& scratch) {
  std::vector<std::optional<Approx>>& parts = scratch.parts;
  const std::optional<Approx> total = approximate_sum(terms, parts);
  scratch.total = total;
  std::optional<ExactRational> exact_total;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (total && parts[i]) {
      if (const std::optional<double> decided =
              decided_quotient<bound_scale_log2>(*parts[i], *total)) {
        share[i] = *decided;
        continue;
      }
    }
    if (!exact_total) {
      exact_total = exact_sum(terms);
      if (is_zero(exact_total->numerator)) {
        std::fill(share.begin(), share.end(), std::numeric_limits<double>::quiet_NaN());
        return true;
      }
    }
    share[i] = nearest_quotient(exact_term(terms[i]), *exact_total);
  }
  return false;
}

template <int bound_scale_log2>
RoundedShares rounded_shares_scaled(std::span<const Term> terms) {
  RoundedShares result;
  result.share.resize(terms.size());
  SharesScratch scratch;
  result.sum_is_zero = rounded_shares_into<bound_scale_log2>(terms, result.share, scratch);
  return result;
}

// The ratio of two sums whose fast approximations (where the fast path made them) are
// given.
template <int bound_scale_log2>
double rounded_ratio_of_totals_scaled(std::span<const Term> top, const std::optional<Approx>& n,
                                      std::span<const Term> bottom,
                                      const std::optional<Approx>& d) {
  if (n && d) {
    if (const std::optional<double> ratio = decided_quotient<bound_scale_log2>(*n, *d)) {
      return *ratio == 0 ? 0.0 : *ratio;  // a sum of zeros has no sign of its own here
    }
  }
  const ExactRational denominator = exact_sum(bottom);
  if (is_zero(denominator.numerator)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const double ratio = nearest_quotient(exact_sum(top), denominator);
  return ratio == 0 ? 0.0 : ratio;
}

template <int bound_scale_log2>
double rounded_ratio_of_sums_scaled(std::span<const Term> top, std::span<const Term> bottom) {
  std::vector<std::optional<Approx>> parts;
  const std::optional<Approx> n = approximate_sum(top, parts);
  const std::optional<Approx> d = approximate_sum(bottom, parts);
  return rounded_ratio_of_totals_scaled<bound_scale_log2>(top, n, bottom, d);
}

}  // namespace mixcal::rounded
