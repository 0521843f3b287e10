#pragma once

#include <cstdint>

#include "linalg/column_major_matrix.h"
#include "linalg/solve_progress.h"

namespace mixcal {

// Solves a * x = b by Gaussian elimination with partial (row) pivoting, normalising
// each pivot row to a unit diagonal, then back substitution.
//
//   a  [in]  n x n matrix, column-major; not changed.
//   b  [in]  n right-hand-side entries; not changed.
//   x  [out] n entries, the solution. May not overlap b.
//   n  [in]  order of the system, n >= 0. n == 0 computes nothing.
//
// Pivot search takes the candidate of largest magnitude, the top one among equals.
// Every comparison with a NaN is false, so a NaN below the diagonal is never chosen and
// a NaN on the diagonal is never replaced: it stays the pivot (it is not zero) and
// elimination goes on with it. When the chosen pivot is exactly zero (of either sign),
// the solve ends there and returns that step (from 1), leaving x half-transformed; the
// caller reports it. Otherwise returns 0.
//
// Not detected: tiny but non-zero pivots and non-finite entries; they run through and
// give non-finite or meaningless values in x.
//
// Every update is evaluated with a 64-bit significand and rounded to double when it is
// stored. The working copy of a (n*n doubles) and a panel of n * 32 multipliers are
// obtained on entry and released on return; if they cannot be obtained the run stops
// with ExitStatus::storage_failure.
//
// `progress`, when given, is told after each panel of columns how far the solve is.
[[nodiscard]] std::int32_t solution(const ColumnMajorMatrix& a, const double* b, double* x,
                                    std::int32_t n, const SolveProgress* progress = nullptr);

}  // namespace mixcal
