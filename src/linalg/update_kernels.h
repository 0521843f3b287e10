#pragma once

// The elimination's inner loop, a column of rows updated with one step's multipliers,
// and its division of the pivot row, in the variants this machine can run. Every variant gives bit
// for bit the results of the 64-bit-significand evaluation (extended.h); those built on fused
// multiply-add (fused_update.h) fall back to that evaluation for the rows they cannot decide.

#include <cstddef>
#include <span>

namespace mixcal {

struct UpdateKernels {
  const char* name;
  // column[i] = column[i] + t[i] * u, evaluated with a 64-bit significand and rounded
  // once to double, for rows i in [first, last) whose multiplier t[i] is not zero; rows
  // whose multiplier is zero are left untouched. `may_skip` false promises there are
  // none. `margin` is fused_update_margin; only tests pass another.
  void (*rows)(double* column, const double* t, double u, bool may_skip, std::size_t first,
               std::size_t last, double margin);
  // The same for two columns with the same multipliers.
  void (*pair)(double* left, double* right, const double* t, double u_left, double u_right,
               bool may_skip, std::size_t first, std::size_t last, double margin);
  // a / d evaluated with a 64-bit significand and rounded once to double. `margin` is
  // fused_quotient_margin; only tests pass another.
  double (*quotient)(double a, double d, double margin);
  bool fused;  // built on fused multiply-add
  // Measured faster than the x87 loop in the whole solver (bench/compare_backends.sh):
  // native builds take only such a variant.
  bool beats_x87;
};

// The variants this machine can run, the exact one (without fused multiply-add) first.
std::span<const UpdateKernels> available_update_kernels();

// The variant the solver uses: the widest fused one that is faster than the exact one
// on this kind of machine, else the exact one. Chosen once, by the CPU's features.
const UpdateKernels& selected_update_kernels();

}  // namespace mixcal
