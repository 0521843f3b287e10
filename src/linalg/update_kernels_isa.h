#pragma once

// The fused update kernels of each instruction set, for update_kernels.cpp to choose
// from. Each exists only where its file is built for the target.

#include "linalg/update_kernels.h"

namespace mixcal {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIXCAL_HAS_X86_UPDATE_KERNELS 1
UpdateKernels avx512_update_kernels();
UpdateKernels avx2_update_kernels();
bool cpu_has_avx512();    // AVX-512 F and DQ, with FMA, usable by this process
bool cpu_has_avx2_fma();  // AVX2 and FMA, usable by this process
#endif

#if defined(__aarch64__)
#define MIXCAL_HAS_NEON_UPDATE_KERNELS 1
UpdateKernels neon_update_kernels();
#endif

}  // namespace mixcal
