#pragma once

// What the kernels of every instruction set are written with, included before a set's
// file (avx512.inc, avx2.inc, neon.inc, split.inc) is: the error budget the decision
// keeps, the 64-bit-significand evaluation it falls back to, and that fallback for the
// rows of a vector the decision leaves open.

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "linalg/bit_pattern.h"
#include "linalg/extended.h"
#include "linalg/kernels/error_budget.h"
#include "linalg/kernels/update_kernels.h"

namespace mixcal {

// The rows of a vector that the decision refused (bit j for row j), whose fused results
// are already in `after`: evaluated again, exactly, from their values `before` the step,
// or given those values back where the multiplier is zero.
inline void redo_refused_rows(const double* before, double* after, const double* t, double u,
                              unsigned rows) {
  for (; rows != 0; rows &= rows - 1) {
    const int j = __builtin_ctz(rows);
    after[j] = t[j] == 0.0 ? before[j] : multiply_add(before[j], t[j], u);
  }
}

}  // namespace mixcal
