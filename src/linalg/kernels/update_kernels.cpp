#include "linalg/kernels/update_kernels.h"

#include <vector>

#include "linalg/extended.h"
#include "linalg/kernels/kernel_targets.h"
#include "linalg/kernels/variants.h"

namespace mixcal {

namespace {

// Rows whose multiplier is zero are skipped: adding 0 * u would not leave them as
// they are for an infinite u or a negative zero. The test costs a third of the speed,
// so a step without zero multipliers, the common case, goes without it.
void update_rows_exact(double* column, const double* t, double u, bool may_skip, std::size_t first,
                       std::size_t last) {
  if (may_skip) {
    for (std::size_t i = first; i < last; ++i) {
      if (t[i] != 0.0) {
        column[i] = multiply_add(column[i], t[i], u);
      }
    }
  } else {
    for (std::size_t i = first; i < last; ++i) {
      column[i] = multiply_add(column[i], t[i], u);
    }
  }
}

// Each multiplier is loaded once for both columns.
void update_pair_exact(double* left, double* right, const double* t, double u_left, double u_right,
                       bool may_skip, std::size_t first, std::size_t last) {
  if (may_skip) {
    update_rows_exact(left, t, u_left, true, first, last);
    update_rows_exact(right, t, u_right, true, first, last);
    return;
  }
  for (std::size_t i = first; i < last; ++i) {
    const double multiplier = t[i];
    left[i] = multiply_add(left[i], multiplier, u_left);
    right[i] = multiply_add(right[i], multiplier, u_right);
  }
}

void update_panel_pair_exact(double* left, double* right, const double* t, std::size_t t_stride,
                             const double* u_left, const double* u_right, const bool* may_skip,
                             std::size_t steps, std::size_t first, std::size_t last) {
  for (std::size_t s = 0; s < steps; ++s) {
    update_pair_exact(left, right, t + s * t_stride, u_left[s], u_right[s], may_skip[s], first,
                      last);
  }
}

double quotient_exact(double a, double d) { return quotient(a, d); }

}  // namespace

CpuFeatures detected_cpu_features() {
  CpuFeatures features;
#if MIXCAL_HAS_X86_UPDATE_KERNELS
  // Reports a feature only where the operating system also saves its registers.
  __builtin_cpu_init();
  features.avx2 = __builtin_cpu_supports("avx2") != 0;
  features.fma = __builtin_cpu_supports("fma") != 0;
  features.avx512f = __builtin_cpu_supports("avx512f") != 0;
  features.avx512dq = __builtin_cpu_supports("avx512dq") != 0;
#endif
  return features;
}

std::vector<UpdateKernels> update_kernels_for(const CpuFeatures& features) {
  std::vector<UpdateKernels> kernels{
      {"exact", update_rows_exact, update_panel_pair_exact, quotient_exact, false}};
  for (const UpdateKernels& fast : fast_update_kernels_for(features)) {
    kernels.push_back(fast);
  }
  return kernels;
}

const UpdateKernels& choose_update_kernels(std::span<const UpdateKernels> usable, bool soft_exact) {
  if (soft_exact) {
    return usable.back();
  }
  for (std::size_t i = usable.size(); i-- > 1;) {
    if (usable[i].beats_x87) {
      return usable[i];
    }
  }
  return usable.front();
}

std::span<const UpdateKernels> available_update_kernels() {
  static const std::vector<UpdateKernels> kernels = update_kernels_for(detected_cpu_features());
  return kernels;
}

const UpdateKernels& selected_update_kernels() {
  static const UpdateKernels& selected =
      choose_update_kernels(available_update_kernels(), MIXCAL_EXTENDED_SOFT != 0);
  return selected;
}

}  // namespace mixcal
