#pragma once

// Ratios correctly rounded: the double nearest (ties to even) the exact value of a
// ratio of sums of terms made of the input doubles, as x(i) = (w(i) / M(i)) / sum_j
// (w(j) / M(j)) for the mole ratios. A fast path computes each ratio in double-double
// arithmetic with a proven bound on its error and keeps it where every value within
// the bound rounds to the same double; the rest go through exact rational arithmetic
// (src/exact). docs/arithmetic.md states the bound and why the test is sound.

#include <optional>
#include <span>
#include <vector>

#include "exact/exact_sum.h"

namespace mixcal {

namespace rounded {

struct TwoDoubles {
  double hi;
  double lo;
};

// An approximation hi + lo of an exact value, |exact - (hi + lo)| <= bound, with
// |lo| <= ulp(hi) / 2.
struct Approx {
  double hi = 0;
  double lo = 0;
  double bound = 0;
};

}  // namespace rounded

// What rounded_shares_into keeps from call to call: the terms' approximations, and
// their sum's (nothing where the fast path could not make it).
struct SharesScratch {
  std::vector<std::optional<rounded::Approx>> parts;
  std::optional<rounded::Approx> total;
};

struct RoundedShares {
  std::vector<double> share;  // term i over the sum of all, at index i; NaN where undefined
  bool sum_is_zero = false;   // the terms sum to exactly zero: no share is defined
};

// The doubles nearest t(i) / sum_j t(j) for the terms t.
RoundedShares rounded_shares(std::span<const Term> terms);

// The same into `share` (one per term), reusing `scratch`; true where the terms sum to
// exactly zero (every share NaN then).
bool rounded_shares_into(std::span<const Term> terms, std::span<double> share,
                         SharesScratch& scratch);

// The double nearest (sum of `top`) / (sum of `bottom`); NaN where the bottom sums to
// exactly zero, and +0 where the top does.
double rounded_ratio_of_sums(std::span<const Term> top, std::span<const Term> bottom);

// The same, with the sums' approximations that rounded_shares_into left in its scratch
// (`top_total` and `bottom_total`), so that they are not made again.
double rounded_ratio_of_sums(std::span<const Term> top,
                             const std::optional<rounded::Approx>& top_total,
                             std::span<const Term> bottom,
                             const std::optional<rounded::Approx>& bottom_total);

}  // namespace mixcal
