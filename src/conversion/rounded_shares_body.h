#pragma once

// The body of rounded_shares and rounded_ratio_of_sums, with the scale of the fast
// path's error bound as a parameter: the library uses the bound as proven (a scale of
// 2^0); the tests instantiate a weakened one, which must let wrong doubles through.
// docs/arithmetic.md gives the budget behind each constant.

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>

#include "conversion/rounded_shares.h"

namespace mixcal::rounded {

struct TwoDoubles {
  double hi;
  double lo;
};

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

// An approximation hi + lo of an exact value, |exact - (hi + lo)| <= bound, with
// |lo| <= ulp(hi) / 2.
struct Approx {
  double hi = 0;
  double lo = 0;
  double bound = 0;
};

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
// own bound.
inline std::optional<Approx> approximate_sum(std::span<const Term> terms) {
  if (terms.size() >= (std::size_t{1} << 22)) {
    return std::nullopt;
  }
  double s = 0;
  double sigma = 0;
  double magnitudes = 0;
  double bounds = 0;
  for (const Term& term : terms) {
    const std::optional<Approx> value = approximate(term);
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
  const double values = 2.0 * static_cast<double>(terms.size());
  const TwoDoubles sum = two_sum(s, sigma);
  // Each sum of positive bounds is computed within a relative 2^-40 (2m 2^-53 < 2^-29
  // of rounding on sums of at most 2^23 values), which the factors pay for.
  return Approx{sum.hi, sum.lo,
                (bounds + values * values * 0x1p-106 * 1.01 * magnitudes) * (1 + 0x1p-28)};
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
  const double error = (0x1p-100 * size + (n.bound + 1.001 * size * d.bound) / (0.999 * d_size)) *
                       (1 + 0x1p-40) * std::ldexp(1.0, bound_scale_log2);
  // Every value within `error` of x.hi + x.lo rounds to x.hi where the interval stays
  // strictly inside x.hi's rounding interval: half an ulp above, and half an ulp below
  // (a quarter where |x.hi| is a power of two, whose lower neighbour is closer).
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x.hi), &exponent);  // in [0.5, 1)
  const double half_ulp_up = std::ldexp(1.0, exponent - 54);
  const double half_ulp_down = fraction == 0.5 ? half_ulp_up / 2 : half_ulp_up;
  const double beyond = x.hi < 0 ? -x.lo : x.lo;  // toward larger magnitude
  // beyond +- error is rounded, by at most 2^-53 of itself: a limit 2^-51 inside the
  // half ulp keeps the comparison strict for the exact sum (the scale shrinks this
  // room with the bound).
  const double room = 1 - std::ldexp(1.0, -51 + bound_scale_log2);
  if (beyond + error < half_ulp_up * room && beyond - error > -half_ulp_down * room) {
    return x.hi;
  }
  return std::nullopt;
}

template <int bound_scale_log2>
RoundedShares rounded_shares_scaled(std::span<const Term> terms) {
  RoundedShares result;
  result.share.resize(terms.size());
  const std::optional<Approx> total = approximate_sum(terms);
  std::optional<ExactRational> exact_total;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (total) {
      if (const std::optional<Approx> term = approximate(terms[i])) {
        if (const std::optional<double> share = decided_quotient<bound_scale_log2>(*term, *total)) {
          result.share[i] = *share;
          continue;
        }
      }
    }
    if (!exact_total) {
      exact_total = exact_sum(terms);
      if (is_zero(exact_total->numerator)) {
        result.sum_is_zero = true;
        result.share.assign(terms.size(), std::numeric_limits<double>::quiet_NaN());
        return result;
      }
    }
    result.share[i] = nearest_quotient(exact_term(terms[i]), *exact_total);
  }
  return result;
}

template <int bound_scale_log2>
double rounded_ratio_of_sums_scaled(std::span<const Term> top, std::span<const Term> bottom) {
  const std::optional<Approx> n = approximate_sum(top);
  const std::optional<Approx> d = approximate_sum(bottom);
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

}  // namespace mixcal::rounded
