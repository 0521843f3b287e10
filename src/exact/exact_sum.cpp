/*
 * Turns each term into an integer fraction times a power of two, adds these pairwise without
 * rounding, and leaves the single rounding to the final quotient. Fractions are never reduced;
 * instead, factors of one and zero addends are skipped to keep the numbers short.
 */
#include "exact/exact_sum.h"

#include <cmath>

namespace mixcal {

namespace {

// |value| = significand x 2^exponent, the significand a whole number below 2^53.
struct Split {
  std::uint64_t significand = 0;
  std::int64_t exponent = 0;
};

Split split(double value) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  // frexp gives a fraction in [0.5, 1), or 0, so scaling by 2^53 yields a whole number, for
  // subnormals too. 1.0 is 0.5 x 2^1, hence 2^52 with exponent -52.
  return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

const BigNatural& one() {
  static const BigNatural value = big_natural(1);
  return value;
}

BigNatural times(const BigNatural& a, const BigNatural& b) {
  // Plain and product terms have a denominator of 1, so their sums need no multiplication here.
  if (compare(b, one()) == 0) {
    return a;
  }
  return compare(a, one()) == 0 ? b : product_of(a, b);
}

ExactRational added(const ExactRational& x, const ExactRational& y) {
  // A zero still carries a denominator and an exponent, which would lengthen the sum for nothing.
  if (is_zero(x.numerator)) {
    return y;
  }
  if (is_zero(y.numerator)) {
    return x;
  }
  // x.n / x.d 2^x.e + y.n / y.d 2^y.e over the denominator x.d y.d, from the lower
  // exponent.
  const std::int64_t exponent = std::min(x.exponent, y.exponent);
  // The common exponent is the smaller one, so neither shift is negative: with 3 and 1, this side
  // moves by 2 and the other by 0.
  const BigNatural a = shifted_left(times(x.numerator, y.denominator),
                                    static_cast<std::uint64_t>(x.exponent - exponent));
  const BigNatural b = shifted_left(times(y.numerator, x.denominator),
                                    static_cast<std::uint64_t>(y.exponent - exponent));
  ExactRational sum;
  sum.denominator = times(x.denominator, y.denominator);
  sum.exponent = exponent;
  if (x.negative == y.negative) {
    sum.negative = x.negative;
    sum.numerator = sum_of(a, b);
  } else if (compare(a, b) >= 0) {
    sum.negative = x.negative;
    sum.numerator = difference_of(a, b);
  } else {
    sum.negative = y.negative;
    sum.numerator = difference_of(b, a);
  }
  return sum;
}

// In halves, so that the numbers added are of like size: the cost is that of the last
// addition's products, not of n additions of ever longer numbers.
ExactRational sum_of_range(std::span<const Term> terms) {
  // The range must not be empty: its halves would be empty too and the recursion would not end.
  // exact_sum handles that case.
  if (terms.size() == 1) {
    return exact_term(terms.front());
  }
  const std::size_t half = terms.size() / 2;
  return added(sum_of_range(terms.first(half)), sum_of_range(terms.subspan(half)));
}

}  // namespace

ExactRational exact_term(const Term& term) {
  ExactRational exact;
  const Split a = split(term.a);
  exact.numerator = big_natural(a.significand);
  exact.exponent = a.exponent;
  exact.negative = std::signbit(term.a);
  if (term.form == TermForm::plain) {
    return exact;
  }
  const Split b = split(term.b);
  exact.negative = exact.negative != std::signbit(term.b);
  if (term.form == TermForm::product) {
    exact.numerator = product_of(exact.numerator, big_natural(b.significand));
    exact.exponent += b.exponent;
  } else {
    exact.denominator = big_natural(b.significand);
    exact.exponent -= b.exponent;
  }
  return exact;
}

ExactRational exact_sum(std::span<const Term> terms) {
  return terms.empty() ? ExactRational{} : sum_of_range(terms);
}

double nearest_quotient(const ExactRational& n, const ExactRational& d) {
  // Dividing fractions cross-multiplies them; a zero d would put 0 in the divisor, so callers test
  // its numerator first.
  return nearest_double(times(n.numerator, d.denominator), times(n.denominator, d.numerator),
                        n.exponent - d.exponent, n.negative != d.negative);
}

}  // namespace mixcal
