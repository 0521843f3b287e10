// The variant for ARM64, on Advanced SIMD.

#if defined(__aarch64__)

#include <arm_neon.h>

#include "linalg/kernels/instantiation.h"
#include "linalg/kernels/variants.h"

namespace mixcal::neon {
namespace {
using Margins = FusedMargins;
#include "linalg/kernels/neon.inc"
}  // namespace
}  // namespace mixcal::neon

namespace mixcal {

UpdateKernels neon_update_kernels() {
  // No x87 here: the software model is the exact backend, which any fused variant beats.
  return {"neon", neon::update_rows, neon::update_panel_pair, neon::fused_quotient, false};
}

}  // namespace mixcal

#endif
