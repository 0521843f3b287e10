#pragma once

// What the kernels of every instruction set are written with, included before a set's
// file (avx512.inc, avx2.inc, neon.inc, split.inc) is: the error budget the decision
// keeps, the 64-bit-significand evaluation it falls back to, and that fallback for the
// rows of a vector the decision leaves open.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "linalg/bit_pattern.h"
#include "linalg/extended.h"
#include "linalg/kernels/error_budget.h"
#include "linalg/kernels/update_kernels.h"

namespace mixcal {

// The rows of a vector that the decision left open (bit j for row j), with the exact
// evaluation.
inline void update_undecided_rows(double* column, const double* t, double u, unsigned rows) {
  for (; rows != 0; rows &= rows - 1) {
    const int j = __builtin_ctz(rows);
    column[j] = multiply_add(column[j], t[j], u);
  }
}

// The same for a vector whose rows were already given their fused results in `after`:
// the open ones are evaluated again from their values `before` the step.
inline void redo_undecided_rows(const double* before, double* after, const double* t, double u,
                                unsigned rows) {
  for (; rows != 0; rows &= rows - 1) {
    const int j = __builtin_ctz(rows);
    after[j] = multiply_add(before[j], t[j], u);
  }
}

}  // namespace mixcal
