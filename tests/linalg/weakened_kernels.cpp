/*
 * Builds the kernel sources a second time with smaller margins and hands out those copies that
 * match what a CPU runs. Each .inc is included as text inside its own namespace, after a Margins
 * alias naming the weakened values, so the same function names can coexist. The intrinsics headers
 * come first, at global scope, because a first inclusion within those namespaces would put their
 * declarations there.
 */
#include "weakened_kernels.h"

#include <string_view>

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

// Which variants a CPU runs is the library's word (update_kernels_for); this keeps the
// weakened form of each of them, in the same order.
std::vector<WeakenedKernels> weakened_kernels_for(const CpuFeatures& features) {
  // The preprocessor decides what is compiled in here, while the features passed in decide what is
  // returned. Building this list only takes the kernels' addresses and runs none of them.
  const std::vector<WeakenedKernels> built{
      {"split", weakened_split::update_rows, weakened_split::update_panel_pair,
       weakened_split::fused_quotient, false},
#if MIXCAL_HAS_X86_UPDATE_KERNELS
      {"avx2", weakened_avx2::update_rows, weakened_avx2::update_panel_pair,
       weakened_avx2::fused_quotient, false},
      {"avx512", weakened_avx512::update_rows, weakened_avx512::update_panel_pair,
       weakened_avx512::fused_quotient, false},
#endif
#if MIXCAL_HAS_NEON_UPDATE_KERNELS
      {"neon", weakened_neon::update_rows, weakened_neon::update_panel_pair,
       weakened_neon::fused_quotient, false},
#endif
  };
  std::vector<WeakenedKernels> kernels;
  // The outer loop runs over the library's list, so its order carries to the result whatever the
  // order of `built`.
  for (const UpdateKernels& shipped : update_kernels_for(features)) {
    for (const WeakenedKernels& weakened : built) {
      // Compares the characters, not the pointers. A shipped variant without an entry of the same
      // name in `built` is left out of the result.
      if (std::string_view(weakened.name) == shipped.name) {
        kernels.push_back(weakened);
      }
    }
  }
  return kernels;
}

}  // namespace mixcal::testing
