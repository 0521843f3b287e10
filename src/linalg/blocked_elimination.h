#pragma once

#include <cstddef>
#include <cstdint>

#include "linalg/solve_progress.h"
#include "linalg/kernels/update_kernels.h"

namespace mixcal {

// Columns eliminated together in one panel; the trailing matrix receives the panel's
// steps while each of its tiles is in cache.
inline constexpr std::int32_t elimination_panel_width = 32;
static_assert(elimination_panel_width <= static_cast<std::int32_t>(max_panel_steps));

// Gaussian elimination with partial pivoting, unit-diagonal normalisation and back
// substitution, working in place.
//
//   a            [in,out] n x n entries, column-major; overwritten.
//   x            [in,out] n entries: the right-hand side in, the solution out.
//   n            [in]     order, n >= 0.
//   multipliers  [work]   n * elimination_panel_width doubles.
//
// Returns 0, or the 1-based step whose largest pivot candidate is exactly zero; a and
// x are then half-transformed.
//
// Every entry sees exactly the operations of the textbook order (step by step: row
// exchange, normalisation of the pivot row, update of every row below whose entry in
// the pivot column is not zero), each evaluated with a 64-bit significand and rounded
// to double when stored, so the result is bit for bit that order's. Only the order in
// which different entries are visited changes: a panel of columns is factored first,
// then its exchanges and updates are applied to the rest of the matrix one tile at a
// time.
//
// The textbook order itself is kept, step by step over whole rows, as
// testing::reference_eliminate_and_substitute (tests/support/reference_elimination.h);
// BlockedElimination.MatchesTheTextbookOrderBitForBit compares the two bit for bit.
//
// `progress`, when given, is told after each panel how much of the work is done.
std::int32_t eliminate_and_substitute(double* a, double* x, std::int32_t n, double* multipliers,
                                      const SolveProgress* progress = nullptr);

// The same with the given update kernels instead of the selected ones.
std::int32_t eliminate_and_substitute(double* a, double* x, std::int32_t n, double* multipliers,
                                      const UpdateKernels& kernels,
                                      const SolveProgress* progress = nullptr);

}  // namespace mixcal
