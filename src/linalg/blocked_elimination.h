#pragma once

#include <array>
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
//
// The update kernels are the selected ones (selected_update_kernels()) for orders below
// measured_choice_least_order, and the fastest of default_kernel_trials() measured on the
// solve itself from there up, where the build's exact backend is the x87.
std::int32_t eliminate_and_substitute(double* a, double* x, std::int32_t n, double* multipliers,
                                      const SolveProgress* progress = nullptr);

// Variants of the update kernels give the same bits but not the same speed, and which
// is fastest depends on the processor: the x87 loop beats the AVX2 one on some, loses
// on others. A solve of at least this order measures instead of assuming: its first
// panels' tiles are shared out among the candidates in turn and timed, and the rest of
// the solve runs the one that took least time per update.
inline constexpr std::int32_t measured_choice_least_order = 1024;
inline constexpr std::size_t max_kernel_candidates = 4;
// Tiles each candidate is timed on before the choice; the least time of them counts.
inline constexpr std::size_t tiles_timed_per_candidate = 3;

struct KernelTrials {
  // [in] the variants to try; the first also factors the panels while they are timed
  std::array<const UpdateKernels*, max_kernel_candidates> candidates{};
  std::size_t count = 0;
  // [in] a clock that never goes back, in any unit (steady_clock's nanoseconds unless set)
  std::uint64_t (*clock)() = nullptr;
  // [out] for each candidate: the tiles timed and the least time per update among them
  std::array<std::size_t, max_kernel_candidates> tiles{};
  std::array<double, max_kernel_candidates> least_time_per_update{};
  // [out] the variant that ran the rest of the solve; null if the solve ended first
  const UpdateKernels* chosen = nullptr;
};

// The candidates a solve on this machine measures: the exact variant and the widest one
// with a fused multiply-add (update_kernels_for's first and last), the one the static
// rule prefers first; the one the static rule takes, alone, where there is no such
// variant.
KernelTrials default_kernel_trials();

// The same, with the update kernels measured among `trials`, which says what it found.
std::int32_t eliminate_and_substitute(double* a, double* x, std::int32_t n, double* multipliers,
                                      KernelTrials& trials,
                                      const SolveProgress* progress = nullptr);

// The same with the given update kernels instead of the selected ones.
std::int32_t eliminate_and_substitute(double* a, double* x, std::int32_t n, double* multipliers,
                                      const UpdateKernels& kernels,
                                      const SolveProgress* progress = nullptr);

}  // namespace mixcal
