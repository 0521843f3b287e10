// The fast variants of every instruction set in kernel_sets.inc that this target builds,
// each in a namespace of its own, and the list of those a processor runs. This file is
// built for the baseline (and, in WebAssembly, with SIMD): each x86-64 set's functions
// are compiled for that set alone (avx2.inc, avx512.inc), and none runs unless the
// processor has its features.

#include "linalg/kernels/kernel_targets.h"

#if MIXCAL_HAS_X86_UPDATE_KERNELS
#include <immintrin.h>
#endif
#if MIXCAL_HAS_NEON_UPDATE_KERNELS
#include <arm_neon.h>
#endif

#include "linalg/kernels/instantiation.h"
#include "linalg/kernels/variants.h"

#define MIXCAL_KERNEL_NAMESPACE mixcal
#define MIXCAL_KERNEL_MARGINS FusedMargins
#define MIXCAL_EACH_KERNEL_SET "linalg/kernels/build_kernel_set.inc"
#include "linalg/kernels/kernel_sets.inc"
#undef MIXCAL_EACH_KERNEL_SET

namespace mixcal {

std::vector<UpdateKernels> fast_update_kernels_for([[maybe_unused]] const CpuFeatures& features) {
  std::vector<UpdateKernels> kernels;
#define MIXCAL_EACH_KERNEL_SET "linalg/kernels/offer_kernel_set.inc"
#include "linalg/kernels/kernel_sets.inc"
#undef MIXCAL_EACH_KERNEL_SET
  return kernels;
}

}  // namespace mixcal
