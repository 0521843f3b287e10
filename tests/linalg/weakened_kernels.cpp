#include "weakened_kernels.h"

#include "linalg/kernels/kernel_targets.h"

#if MIXCAL_HAS_X86_UPDATE_KERNELS
#include <immintrin.h>
#endif
#if MIXCAL_HAS_NEON_UPDATE_KERNELS
#include <arm_neon.h>
#endif

#include "linalg/kernels/instantiation.h"

namespace mixcal::testing {
namespace weakened {

struct Margins {
  static constexpr double update = fused_update_margin / 2;
  static constexpr double quotient = 0.0;
};

}  // namespace weakened
}  // namespace mixcal::testing

// Every set the library builds, from the same list, with the weakened margins.
#define MIXCAL_KERNEL_NAMESPACE mixcal::testing::weakened
#define MIXCAL_KERNEL_MARGINS ::mixcal::testing::weakened::Margins
#define MIXCAL_EACH_KERNEL_SET "linalg/kernels/build_kernel_set.inc"
#include "linalg/kernels/kernel_sets.inc"
#undef MIXCAL_EACH_KERNEL_SET

namespace mixcal::testing {

// Which sets a processor runs is the list's word, as it is for update_kernels_for; this
// keeps the weakened form of each, in the same order.
std::vector<WeakenedKernels> weakened_kernels_for([[maybe_unused]] const CpuFeatures& features) {
  std::vector<WeakenedKernels> kernels;
#define MIXCAL_EACH_KERNEL_SET "linalg/kernels/offer_kernel_set.inc"
#include "linalg/kernels/kernel_sets.inc"
#undef MIXCAL_EACH_KERNEL_SET
  return kernels;
}

}  // namespace mixcal::testing
