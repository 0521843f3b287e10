#pragma once

// The fused update kernels of each instruction set, for update_kernels.cpp to choose
// from, and the scalar piece they share. Each kernel exists only where its file is
// built for the target.

#include <cstddef>

#include "linalg/extended.h"
#include "linalg/fused_update.h"
#include "linalg/update_kernels.h"

namespace mixcal {

// Every target: the test with an exact product from halves, on two lanes.
UpdateKernels split_update_kernels();
WeakenedKernels split_weakened_kernels();

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIXCAL_HAS_X86_UPDATE_KERNELS 1
UpdateKernels avx512_update_kernels();  // needs AVX-512 F and DQ, and FMA
UpdateKernels avx2_update_kernels();    // needs AVX2 and FMA
WeakenedKernels avx512_weakened_kernels();
WeakenedKernels avx2_weakened_kernels();
#endif

#if defined(__aarch64__)
#define MIXCAL_HAS_NEON_UPDATE_KERNELS 1
UpdateKernels neon_update_kernels();
WeakenedKernels neon_weakened_kernels();
#endif

// The margins of the tests' weakened kernels: half the update's, none for the quotient.
struct WeakenedMargins {
  static constexpr double update = fused_update_margin / 2;
  static constexpr double quotient = 0.0;
};

// The rows of a vector that the fused test left undecided (bit j for row j), with the
// exact evaluation.
inline void update_undecided_rows(double* column, const double* t, double u, unsigned rows) {
  for (; rows != 0; rows &= rows - 1) {
    const int j = __builtin_ctz(rows);
    column[j] = multiply_add(column[j], t[j], u);
  }
}

// The same for a vector whose rows were already given their fused results in `after`:
// the undecided ones are evaluated again from their values `before` the step.
inline void redo_undecided_rows(const double* before, double* after, const double* t, double u,
                                unsigned rows) {
  for (; rows != 0; rows &= rows - 1) {
    const int j = __builtin_ctz(rows);
    after[j] = multiply_add(before[j], t[j], u);
  }
}

}  // namespace mixcal
