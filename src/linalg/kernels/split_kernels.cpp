// The variant without a fused multiply-add, which every target builds, so that the
// machines that run the tests natively check it too.

#include "linalg/kernels/instantiation.h"
#include "linalg/kernels/variants.h"

namespace mixcal::split {
namespace {
using Margins = FusedMargins;
#include "linalg/kernels/split.inc"
}  // namespace
}  // namespace mixcal::split

namespace mixcal {

UpdateKernels split_update_kernels() {
  // Beside the x87 loop it was not measured faster; it is the variant of builds whose
  // exact backend is the software model and that have no fused one.
  return {"split", split::update_rows, split::update_panel_pair, split::fused_quotient, false};
}

}  // namespace mixcal
