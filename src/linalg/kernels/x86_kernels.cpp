// The variants for x86-64 with fused multiply-add: AVX-512 and AVX2. This file is
// compiled for the baseline; each set's functions are compiled for that set alone
// (avx512.inc, avx2.inc), and nothing here runs unless the CPU has the features
// (update_kernels.cpp checks).

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include "linalg/kernels/instantiation.h"
#include "linalg/kernels/variants.h"

namespace mixcal::avx512 {
namespace {
using Margins = FusedMargins;
#include "linalg/kernels/avx512.inc"
}  // namespace
}  // namespace mixcal::avx512

namespace mixcal::avx2 {
namespace {
using Margins = FusedMargins;
#include "linalg/kernels/avx2.inc"
}  // namespace
}  // namespace mixcal::avx2

namespace mixcal {

// Whether a variant beats the x87 loop in the whole solver is measured with
// bench/compare_backends.sh on each kind of processor; docs/speed.md keeps the
// figures. AVX-512 does wherever it was measured; AVX2 since its test was guarded once
// per row and column (1.27 times the x87 loop at n = 3000 on an AMD EPYC).
UpdateKernels avx512_update_kernels() {
  return {"avx512", avx512::update_rows, avx512::update_panel_pair, avx512::fused_quotient, true};
}

UpdateKernels avx2_update_kernels() {
  return {"avx2", avx2::update_rows, avx2::update_panel_pair, avx2::fused_quotient, true};
}

}  // namespace mixcal

#endif
