#pragma once

// Sums of terms made of doubles, held exactly, and the double nearest the quotient of
// two such sums: the slow path of the correctly rounded ratios, for what the fast path
// cannot decide.

#include <cstdint>
#include <span>

#include "exact/big_natural.h"

namespace mixcal {

// One term of a sum: a (plain), a x b (product) or a / b (quotient), of finite doubles
// (b not zero in a quotient).
enum class TermForm { plain, product, quotient };
struct Term {
  TermForm form = TermForm::plain;
  double a = 0;
  double b = 1;
};

// +-numerator / denominator x 2^exponent, the denominator not zero.
struct ExactRational {
  bool negative = false;
  BigNatural numerator;
  BigNatural denominator = big_natural(1);
  std::int64_t exponent = 0;
};

ExactRational exact_term(const Term& term);
ExactRational exact_sum(std::span<const Term> terms);

// The double nearest n / d (ties to even); d must not be zero. A zero n gives a zero
// with the quotient's sign.
double nearest_quotient(const ExactRational& n, const ExactRational& d);

}  // namespace mixcal
