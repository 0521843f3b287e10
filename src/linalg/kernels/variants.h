#pragma once

// The fast variants of each instruction set, for update_kernels.cpp to choose from.
// Each exists only where its file is built for the target.

#include "linalg/kernels/update_kernels.h"

namespace mixcal {

// Every target: the decision with an exact product from halves, on two lanes.
UpdateKernels split_update_kernels();

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIXCAL_HAS_X86_UPDATE_KERNELS 1
UpdateKernels avx512_update_kernels();  // needs AVX-512 F and DQ, and FMA
UpdateKernels avx2_update_kernels();    // needs AVX2 and FMA
#endif

#if defined(__aarch64__)
#define MIXCAL_HAS_NEON_UPDATE_KERNELS 1
UpdateKernels neon_update_kernels();
#endif

}  // namespace mixcal
