// The elimination visits the matrix panel by panel. For a panel of columns
// [first, last):
//
//          first   last
//     +-----+-------+------------------+
//     |done | piv.  |  U: pivot rows   |  rows [first, last): exchanged, then
//     |     | rows  |  (step 2)        |  normalised and updated step by step
//     |     +-------+------------------+
//     |     | panel |  T: trailing     |  rows below the panel, one tile of
//     |     | (1)   |  tiles (step 3)  |  tile_rows rows at a time
//     +-----+-------+------------------+
//
//  1. factor_panel runs the textbook steps on the panel's own columns, recording for
//     each step its pivot row, its divisor and its negated multipliers.
//  2. Every column right of the panel, and the right-hand side, receives the panel's
//     row exchanges, then for each step in order: the division of the pivot row's
//     entry, and the update of the pivot rows below it.
//  3. Every tile of rows below the panel receives, for each step in order, the update
//     of each of its rows; a row whose multiplier is zero is left untouched.
//
// Each entry thus sees, in the textbook's order, exactly the textbook's operations:
// for each step, the exchange; the division if it is in the pivot row; the update if
// it is below the pivot row and its multiplier is not zero.

#include "linalg/blocked_elimination.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <span>
#include <utility>

#include "linalg/extended.h"

namespace mixcal {

namespace {

// Rows of the trailing matrix updated together: a tile's multipliers (rows x panel
// width doubles, 32 KiB) stay in the first-level cache while every trailing column
// passes through them.
constexpr std::size_t tile_rows = 128;

constexpr auto panel_width = static_cast<std::size_t>(elimination_panel_width);

struct Panel {
  std::size_t first = 0;  // columns [first, last) of the matrix
  std::size_t last = 0;
  std::array<std::size_t, panel_width> pivot_row{};
  std::array<double, panel_width> divisor{};
  // Whether a step has rows to skip; exchanges move its multipliers only among the
  // rows below it, so the answer does not change.
  std::array<bool, panel_width> has_zero_multiplier{};
  // n x panel width, column k - first holding the negated multipliers of step k by row
  double* multipliers = nullptr;
  std::size_t row_count = 0;
  const UpdateKernels* kernels = nullptr;

  void update_rows(double* column, std::size_t k, double u, std::size_t first_row,
                   std::size_t last_row) const {
    kernels->rows(column, multipliers_of(k), u, has_zero_multiplier[k - first], first_row,
                  last_row);
  }
  double divide(double value, std::size_t k) const {
    return kernels->quotient(value, divisor[k - first]);
  }

  double* multipliers_of(std::size_t k) const { return multipliers + (k - first) * row_count; }
};

// Factors the panel's columns in place, recording for each step its pivot row, its
// divisor and its multipliers. Returns the 1-based step of a zero pivot, or 0.
std::int32_t factor_panel(double* a, std::size_t n, Panel& panel) {
  for (std::size_t k = panel.first; k < panel.last; ++k) {
    double* column_k = a + k * n;
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i) {
      if (std::fabs(column_k[i]) > std::fabs(column_k[p])) {
        p = i;
      }
    }
    if (column_k[p] == 0.0) {
      return static_cast<std::int32_t>(k + 1);
    }
    panel.pivot_row[k - panel.first] = p;
    if (p != k) {
      // The columns left of k in the matrix hold nothing that is read again; the
      // multipliers of earlier panel steps travel with their rows.
      for (std::size_t c = k; c < panel.last; ++c) {
        std::swap(a[c * n + k], a[c * n + p]);
      }
      for (std::size_t j = panel.first; j < k; ++j) {
        std::swap(panel.multipliers_of(j)[k], panel.multipliers_of(j)[p]);
      }
    }
    panel.divisor[k - panel.first] = column_k[k];
    for (std::size_t c = k + 1; c < panel.last; ++c) {
      a[c * n + k] = panel.divide(a[c * n + k], k);
    }
    column_k[k] = 1.0;
    double* t = panel.multipliers_of(k);
    bool has_zero = false;
    for (std::size_t i = k + 1; i < n; ++i) {
      const bool zero = column_k[i] == 0.0;
      t[i] = zero ? 0.0 : -column_k[i];
      has_zero = has_zero || zero;
    }
    panel.has_zero_multiplier[k - panel.first] = has_zero;
    for (std::size_t c = k + 1; c < panel.last; ++c) {
      panel.update_rows(a + c * n, k, a[c * n + k], k + 1, n);
    }
  }
  return 0;
}

// Brings one column right of the panel through the panel's steps for the panel's own
// rows: the row exchanges, then each pivot row normalised and passed on to the pivot
// rows below it. Its entries in those rows are then final.
void apply_panel_to_pivot_rows(double* column, const Panel& panel) {
  for (std::size_t k = panel.first; k < panel.last; ++k) {
    const std::size_t p = panel.pivot_row[k - panel.first];
    if (p != k) {
      std::swap(column[k], column[p]);
    }
  }
  for (std::size_t k = panel.first; k < panel.last; ++k) {
    column[k] = panel.divide(column[k], k);
    panel.update_rows(column, k, column[k], k + 1, panel.last);
  }
}

void apply_panel_to_rows_of_pair(double* left, double* right, const Panel& panel,
                                 const UpdateKernels& kernels, std::size_t first,
                                 std::size_t last) {
  kernels.panel_pair(
      left, right, panel.multipliers_of(panel.first), panel.row_count, left + panel.first,
      right + panel.first, panel.has_zero_multiplier.data(), panel.last - panel.first, first, last);
}

// Applies the panel's steps, in order, to rows [first, last) of one column whose pivot
// rows are final.
void apply_panel_to_rows(double* column, const Panel& panel, const UpdateKernels& kernels,
                         std::size_t first, std::size_t last) {
  for (std::size_t k = panel.first; k < panel.last; ++k) {
    kernels.rows(column, panel.multipliers_of(k), column[k],
                 panel.has_zero_multiplier[k - panel.first], first, last);
  }
}

// Rows [tile, tile_end) of every column right of the panel, and of the right-hand side,
// through the panel's steps.
void apply_panel_to_tile(double* a, double* x, std::size_t n, const Panel& panel,
                         const UpdateKernels& kernels, std::size_t tile, std::size_t tile_end) {
  std::size_t c = panel.last;
  for (; c + 1 < n; c += 2) {
    apply_panel_to_rows_of_pair(a + c * n, a + (c + 1) * n, panel, kernels, tile, tile_end);
  }
  if (c < n) {
    apply_panel_to_rows(a + c * n, panel, kernels, tile, tile_end);
  }
  apply_panel_to_rows(x, panel, kernels, tile, tile_end);
}

std::uint64_t steady_nanoseconds() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// The tiles of one panel, each with the kernels `trials` assigns it: while no choice is
// made, the candidates in turn, each tile timed; once every candidate has been timed on
// enough tiles, the one with the least time per update, for every tile after.
void apply_panel_to_tiles(double* a, double* x, std::size_t n, const Panel& panel,
                          KernelTrials* trials, std::size_t& tiles_so_far) {
  for (std::size_t tile = panel.last; tile < n; tile += tile_rows) {
    const std::size_t tile_end = std::min(tile + tile_rows, n);
    if (trials == nullptr || trials->chosen != nullptr) {
      apply_panel_to_tile(a, x, n, panel,
                          trials == nullptr ? *panel.kernels : *trials->chosen, tile, tile_end);
      continue;
    }
    const std::size_t candidate = tiles_so_far++ % trials->count;
    const std::uint64_t start = trials->clock();
    apply_panel_to_tile(a, x, n, panel, *trials->candidates[candidate], tile, tile_end);
    const std::uint64_t elapsed = trials->clock() - start;
    // the columns right of the panel and the right-hand side, each row, each step
    const auto updates = static_cast<double>((n - panel.last + 1) * (tile_end - tile) *
                                             (panel.last - panel.first));
    const double time_per_update = static_cast<double>(elapsed) / updates;
    if (trials->tiles[candidate] == 0 ||
        time_per_update < trials->least_time_per_update[candidate]) {
      trials->least_time_per_update[candidate] = time_per_update;
    }
    ++trials->tiles[candidate];
    if (std::all_of(trials->tiles.begin(), trials->tiles.begin() +
                                               static_cast<std::ptrdiff_t>(trials->count),
                    [](std::size_t timed) { return timed >= tiles_timed_per_candidate; })) {
      std::size_t fastest = 0;
      for (std::size_t i = 1; i < trials->count; ++i) {
        if (trials->least_time_per_update[i] < trials->least_time_per_update[fastest]) {
          fastest = i;
        }
      }
      trials->chosen = trials->candidates[fastest];
    }
  }
}

// The share of the elimination's multiply-adds, about n^3 / 3 in all, done once the
// first `columns` columns are eliminated: what remains is the same work on the trailing
// (n - columns)^2 matrix.
double work_done_after(std::size_t columns, std::size_t n) {
  const double left = static_cast<double>(n - columns) / static_cast<double>(n);
  return 1.0 - left * left * left;
}

// The solve itself, with the panels factored by `kernels` and the tiles updated by them
// too, or by the variants `trials` measures where it is given.
std::int32_t eliminate(double* a, double* x, std::size_t n, double* multipliers,
                       const UpdateKernels& kernels, KernelTrials* trials,
                       const SolveProgress* progress) {
  Panel panel;
  panel.multipliers = multipliers;
  panel.row_count = n;
  panel.kernels = &kernels;
  std::size_t tiles_so_far = 0;

  for (std::size_t first = 0; first < n; first += panel_width) {
    panel.first = first;
    panel.last = std::min(first + panel_width, n);
    if (const std::int32_t zero_step = factor_panel(a, n, panel); zero_step != 0) {
      return zero_step;
    }
    // The right-hand side is one more column to the right of the matrix.
    for (std::size_t c = panel.last; c < n; ++c) {
      apply_panel_to_pivot_rows(a + c * n, panel);
    }
    apply_panel_to_pivot_rows(x, panel);
    apply_panel_to_tiles(a, x, n, panel, trials, tiles_so_far);
    if (trials != nullptr && trials->chosen != nullptr) {
      panel.kernels = trials->chosen;
    }
    if (progress != nullptr && progress->panel_done != nullptr) {
      progress->panel_done(progress->context, work_done_after(panel.last, n));
    }
  }
  return 0;
}

// Back substitution, column by column; the unit diagonal needs no division.
void substitute(const double* a, double* x, std::size_t n) {
  for (std::size_t j = n; j-- > 1;) {
    const double xj = x[j];
    const double* column_j = a + j * n;
    for (std::size_t r = 0; r < j; ++r) {
      x[r] = multiply_subtract(x[r], column_j[r], xj);
    }
  }
}

}  // namespace

KernelTrials default_kernel_trials() {
  const std::span<const UpdateKernels> usable = available_update_kernels();
  KernelTrials trials;
  // `split` (the second) is left out: without a fused multiply-add it runs at a quarter
  // of the x87 loop's speed wherever both were measured.
  if (usable.size() < 3) {
    trials.candidates[trials.count++] = &selected_update_kernels();
    return trials;
  }
  const UpdateKernels& preferred = selected_update_kernels();
  trials.candidates[trials.count++] = &preferred;
  trials.candidates[trials.count++] = &preferred == &usable.front() ? &usable.back()
                                                                    : &usable.front();
  return trials;
}

std::int32_t eliminate_and_substitute(double* a, double* x, std::int32_t order, double* multipliers,
                                      const SolveProgress* progress) {
  if (order >= measured_choice_least_order && MIXCAL_EXTENDED_SOFT == 0) {
    KernelTrials trials = default_kernel_trials();
    if (trials.count > 1) {
      return eliminate_and_substitute(a, x, order, multipliers, trials, progress);
    }
  }
  return eliminate_and_substitute(a, x, order, multipliers, selected_update_kernels(), progress);
}

std::int32_t eliminate_and_substitute(double* a, double* x, std::int32_t order, double* multipliers,
                                      KernelTrials& trials, const SolveProgress* progress) {
  if (trials.clock == nullptr) {
    trials.clock = steady_nanoseconds;
  }
  const auto n = static_cast<std::size_t>(order);
  const std::int32_t zero_step =
      eliminate(a, x, n, multipliers, *trials.candidates[0], &trials, progress);
  if (zero_step == 0) {
    substitute(a, x, n);
  }
  return zero_step;
}

std::int32_t eliminate_and_substitute(double* a, double* x, std::int32_t order, double* multipliers,
                                      const UpdateKernels& kernels, const SolveProgress* progress) {
  const auto n = static_cast<std::size_t>(order);
  const std::int32_t zero_step = eliminate(a, x, n, multipliers, kernels, nullptr, progress);
  if (zero_step == 0) {
    substitute(a, x, n);
  }
  return zero_step;
}

}  // namespace mixcal
