#include "weakened_kernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "linalg/kernels/instantiation.h"
#include "linalg/kernels/variants.h"

namespace mixcal::testing {

namespace {
struct WeakenedMargins {
  static constexpr double update = fused_update_margin / 2;
  static constexpr double quotient = 0.0;
};
}  // namespace

namespace weakened_split {
namespace {
using Margins = WeakenedMargins;
#include "linalg/kernels/split.inc"
}  // namespace
}  // namespace weakened_split

#if MIXCAL_HAS_X86_UPDATE_KERNELS
namespace weakened_avx512 {
namespace {
using Margins = WeakenedMargins;
#include "linalg/kernels/avx512.inc"
}  // namespace
}  // namespace weakened_avx512

namespace weakened_avx2 {
namespace {
using Margins = WeakenedMargins;
#include "linalg/kernels/avx2.inc"
}  // namespace
}  // namespace weakened_avx2
#endif

#if MIXCAL_HAS_NEON_UPDATE_KERNELS
namespace weakened_neon {
namespace {
using Margins = WeakenedMargins;
#include "linalg/kernels/neon.inc"
}  // namespace
}  // namespace weakened_neon
#endif

std::vector<WeakenedKernels> weakened_kernels_for([[maybe_unused]] const CpuFeatures& features) {
  std::vector<WeakenedKernels> kernels{{"split", weakened_split::update_rows,
                                        weakened_split::update_panel_pair,
                                        weakened_split::fused_quotient, false}};
#if MIXCAL_HAS_X86_UPDATE_KERNELS
  if (features.avx2 && features.fma) {
    kernels.push_back({"avx2", weakened_avx2::update_rows, weakened_avx2::update_panel_pair,
                       weakened_avx2::fused_quotient, false});
  }
  if (features.avx512f && features.avx512dq && features.fma) {
    kernels.push_back({"avx512", weakened_avx512::update_rows, weakened_avx512::update_panel_pair,
                       weakened_avx512::fused_quotient, false});
  }
#endif
#if MIXCAL_HAS_NEON_UPDATE_KERNELS
  kernels.push_back({"neon", weakened_neon::update_rows, weakened_neon::update_panel_pair,
                     weakened_neon::fused_quotient, false});
#endif
  return kernels;
}

}  // namespace mixcal::testing
