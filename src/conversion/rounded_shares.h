#pragma once

// Ratios correctly rounded: the double nearest (ties to even) the exact value of a
// ratio of sums of terms made of the input doubles, as x(i) = (w(i) / M(i)) / sum_j
// (w(j) / M(j)) for the mole ratios. A fast path computes each ratio in double-double
// arithmetic with a proven bound on its error and keeps it where every value within
// the bound rounds to the same double; the rest go through exact rational arithmetic
// (src/exact). docs/arithmetic.md states the bound and why the test is sound.

#include <span>
#include <vector>

#include "exact/exact_sum.h"

namespace mixcal {

struct RoundedShares {
  std::vector<double> share;  // term i over the sum of all, at index i; NaN where undefined
  bool sum_is_zero = false;   // the terms sum to exactly zero: no share is defined
};

// The doubles nearest t(i) / sum_j t(j) for the terms t.
RoundedShares rounded_shares(std::span<const Term> terms);

// The double nearest (sum of `top`) / (sum of `bottom`); NaN where the bottom sums to
// exactly zero, and +0 where the top does.
double rounded_ratio_of_sums(std::span<const Term> top, std::span<const Term> bottom);

}  // namespace mixcal
