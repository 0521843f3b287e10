#include "linalg/update_kernels.h"

#include <vector>

#include "linalg/extended.h"
#include "linalg/update_kernels_isa.h"

namespace mixcal {

namespace {

// Rows whose multiplier is zero are skipped: adding 0 * u would not leave them as
// they are for an infinite u or a negative zero. The test costs a third of the speed,
// so a step without zero multipliers, the common case, goes without it.
void update_rows_exact(double* column, const double* t, double u, bool may_skip, std::size_t first,
                       std::size_t last, double) {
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
                       bool may_skip, std::size_t first, std::size_t last, double margin) {
  if (may_skip) {
    update_rows_exact(left, t, u_left, true, first, last, margin);
    update_rows_exact(right, t, u_right, true, first, last, margin);
    return;
  }
  for (std::size_t i = first; i < last; ++i) {
    const double multiplier = t[i];
    left[i] = multiply_add(left[i], multiplier, u_left);
    right[i] = multiply_add(right[i], multiplier, u_right);
  }
}

double quotient_exact(double a, double d, double) { return quotient(a, d); }

std::vector<UpdateKernels> usable_kernels() {
  std::vector<UpdateKernels> kernels{
      {"exact", update_rows_exact, update_pair_exact, quotient_exact, false, false}};
#if MIXCAL_HAS_X86_UPDATE_KERNELS
  if (cpu_has_avx2_fma()) {
    kernels.push_back(avx2_update_kernels());
  }
  if (cpu_has_avx512()) {
    kernels.push_back(avx512_update_kernels());
  }
#endif
#if MIXCAL_HAS_NEON_UPDATE_KERNELS
  kernels.push_back(neon_update_kernels());
#endif
  return kernels;
}

}  // namespace

std::span<const UpdateKernels> available_update_kernels() {
  static const std::vector<UpdateKernels> kernels = usable_kernels();
  return kernels;
}

// Against the software model any fused variant wins by one to two orders of magnitude;
// against the x87 only those marked so.
const UpdateKernels& selected_update_kernels() {
  static const UpdateKernels& selected = []() -> const UpdateKernels& {
    const std::span<const UpdateKernels> kernels = available_update_kernels();
    if (MIXCAL_EXTENDED_SOFT) {
      return kernels.back();
    }
    for (std::size_t i = kernels.size(); i-- > 1;) {
      if (kernels[i].beats_x87) {
        return kernels[i];
      }
    }
    return kernels.front();
  }();
  return selected;
}

}  // namespace mixcal
