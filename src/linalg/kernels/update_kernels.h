#pragma once

// The elimination's inner loop, a column of rows updated with one step's multipliers,
// and its division of the pivot row, in the variants this machine can run. Every variant gives bit
// for bit the results of the 64-bit-significand evaluation (extended.h); the fast ones, built on
// fused multiply-add or on an exact product from halves (error_budget.h), fall back to that
// evaluation for the rows they cannot decide.

#include <cstddef>
#include <span>
#include <vector>

namespace mixcal {

// The most steps a panel_pair call takes.
inline constexpr std::size_t max_panel_steps = 64;

struct UpdateKernels {
  const char* name;
  // column[i] = column[i] + t[i] * u, evaluated with a 64-bit significand and rounded
  // once to double, for rows i in [first, last) whose multiplier t[i] is not zero; rows
  // whose multiplier is zero are left untouched. `may_skip` false promises there are
  // none, which spares the exact loop its test; the fused ones mask such rows anyway.
  void (*rows)(double* column, const double* t, double u, bool may_skip, std::size_t first,
               std::size_t last);
  // Rows [first, last) of two columns through `steps` consecutive steps of a panel, in
  // order: step s with the multipliers t + s * t_stride, the columns' entries u_left[s]
  // and u_right[s], and may_skip[s]; the same results as `rows` on each column once per
  // step.
  void (*panel_pair)(double* left, double* right, const double* t, std::size_t t_stride,
                     const double* u_left, const double* u_right, const bool* may_skip,
                     std::size_t steps, std::size_t first, std::size_t last);
  // a / d evaluated with a 64-bit significand and rounded once to double.
  double (*quotient)(double a, double d);
  // Measured faster than the x87 loop in the whole solver (bench/compare_backends.sh):
  // native builds take only such a variant.
  bool beats_x87;
};

// What a CPU offers that the fused variants need.
struct CpuFeatures {
  bool avx2 = false;
  bool fma = false;
  bool avx512f = false;
  bool avx512dq = false;
};

// The features of the CPU this process runs on, as far as this process may use them
// (all false on targets that have no such variants).
CpuFeatures detected_cpu_features();

// The variants a CPU with `features` can run, the exact one (without fused
// multiply-add) first, then `split` (every target has it), then the fused ones from the
// narrowest to the widest.
std::vector<UpdateKernels> update_kernels_for(const CpuFeatures& features);

// The variant the solver takes from `usable` (as update_kernels_for lists them): with
// the software model as the exact backend (`soft_exact`), the last one (the widest fused
// one, or `split` where there is none), which beats it by one to two orders of magnitude;
// with the x87, the widest one marked beats_x87; else the exact one.
const UpdateKernels& choose_update_kernels(std::span<const UpdateKernels> usable, bool soft_exact);

// update_kernels_for(detected_cpu_features()), worked out once.
std::span<const UpdateKernels> available_update_kernels();

// choose_update_kernels(available_update_kernels(), the build's exact backend), chosen
// once: the variant the solver uses.
const UpdateKernels& selected_update_kernels();

}  // namespace mixcal
