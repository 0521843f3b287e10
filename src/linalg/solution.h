#pragma once

#include <cstdint>

#include "linalg/column_major_matrix.h"
#include "linalg/solve_progress.h"

namespace mixcal {

// What ended a solve early; all clear when the solution is in x.
struct SolveStatus {
  std::int32_t zero_pivot_step = 0;  // the step (from 1) whose pivot was zero, or 0
  bool storage_refused = false;      // the solver's storage could not be obtained
};

// Solves a * x = b by Gaussian elimination with partial (row) pivoting, normalising
// each pivot row to a unit diagonal, then back substitution. The conversion takes
// solution_consuming_matrix below; this copying entry stays for callers that read a
// afterwards, which here are the tests: they check each result against the matrix it
// came from, and the consuming entry against this one.
//
//   a         [in]  n x n matrix, column-major; not changed.
//   b         [in]  n right-hand-side entries; not changed.
//   x         [out] n entries, the solution. May not overlap b.
//   n         [in]  order of the system, n >= 0. n == 0 computes nothing.
//   progress  [in]  when given, told after each panel of columns how far the solve is.
//
// Pivot search takes the candidate of largest magnitude, the top one among equals.
// Every comparison with a NaN is false, so a NaN below the diagonal is never chosen and
// a NaN on the diagonal is never replaced: it stays the pivot (it is not zero) and
// elimination goes on with it. When the chosen pivot is exactly zero (of either sign),
// the solve ends there with that step in the status, x half-transformed. The caller
// decides what to report.
//
// Not detected: tiny but non-zero pivots and non-finite entries; they run through and
// give non-finite or meaningless values in x.
//
// Every update is evaluated with a 64-bit significand and rounded to double when it is
// stored. The working copy of a (n * n doubles) and a panel of n * 32 multipliers are
// obtained on entry and released on return; when they cannot be obtained, nothing is
// computed and the status says so.
[[nodiscard]] SolveStatus solution(const ColumnMajorMatrix& a, const double* b, double* x,
                                   std::int32_t n, const SolveProgress* progress = nullptr);

// The same solve, eliminating in a's own storage instead of a copy, for a caller that
// never reads a again: a is consumed (left half-transformed) and only the panel of
// multipliers is obtained. Same results bit for bit, same statuses, with x untouched
// when the panel cannot be obtained.
[[nodiscard]] SolveStatus solution_consuming_matrix(ColumnMajorMatrix& a, const double* b,
                                                    double* x, std::int32_t n,
                                                    const SolveProgress* progress = nullptr);

}  // namespace mixcal
