#pragma once

// The program's arithmetic rule: every expression is evaluated with a 64-bit
// significand (round to nearest even) and rounded to double only when its result is
// stored. Each named operation below is one such expression. The solver's fused path
// (kernels/error_budget.h) reaches the same results another way, and hands every case it cannot
// prove to the operations here.
// Sums that must stay unrounded across several additions are kept as `extended`.
//
// `extended` is the hardware's long double where that is the x87 extended format
// (MIXCAL_EXTENDED_SOFT=0), and otherwise a software model of it with the same
// results bit for bit (MIXCAL_EXTENDED_SOFT=1); the build chooses.

#include <limits>

#include "linalg/extended_backend.h"

#if MIXCAL_EXTENDED_SOFT
#include "linalg/soft_extended.h"
#endif

namespace mixcal {

#if MIXCAL_EXTENDED_SOFT

using extended = SoftExtended;

inline extended widen(double value) { return soft_from_double(value); }

inline double round_to_double(const extended& value) { return soft_to_double(value); }

#else

using extended = long double;

static_assert(std::numeric_limits<extended>::digits == 64,
              "the native extended type needs a long double with a 64-bit significand "
              "(x87 extended format); configure with -DMIXCAL_EXTENDED=soft elsewhere");

inline extended widen(double value) { return static_cast<extended>(value); }

inline double round_to_double(extended value) { return static_cast<double>(value); }

#endif

// a / b, rounded once to double.
inline double quotient(double a, double b) { return round_to_double(widen(a) / widen(b)); }

// a / b with an unrounded divisor, rounded once to double.
inline double quotient(double a, const extended& b) { return round_to_double(widen(a) / b); }

// a * b, rounded once to double.
inline double product(double a, double b) { return round_to_double(widen(a) * widen(b)); }

// a + b, rounded once to double.
inline double sum(double a, double b) { return round_to_double(widen(a) + widen(b)); }

// a - b, rounded once to double; b may be an unrounded sum.
inline double difference(double a, const extended& b) { return round_to_double(widen(a) - b); }

// acc + u * v: the product keeps its 64-bit significand when it is added.
inline double multiply_add(double acc, double u, double v) {
  return round_to_double(widen(acc) + widen(u) * widen(v));
}

// acc - u * v: the product keeps its 64-bit significand when it is subtracted.
inline double multiply_subtract(double acc, double u, double v) {
  return round_to_double(widen(acc) - widen(u) * widen(v));
}

// Adds one double to a running sum that is never rounded to double.
inline extended accumulate(const extended& running_sum, double value) {
  return running_sum + widen(value);
}

}  // namespace mixcal
