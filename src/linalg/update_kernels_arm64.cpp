// The update kernel for ARM64: 2 rows at a time with Advanced SIMD, whose fused
// multiply-add every ARM64 processor has. The body is fused_kernel_body.h over the
// table of operations below.

#if defined(__aarch64__)

#include <arm_neon.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "linalg/bit_pattern.h"
#include "linalg/update_kernels_isa.h"

namespace mixcal::neon {
namespace {

using Vec = float64x2_t;
using Bits = uint64x2_t;
using Mask = uint64x2_t;  // all ones in a row's lane where set
constexpr std::size_t lanes = 2;

inline Vec load(const double* p) { return vld1q_f64(p); }
inline void store(double* p, Vec x) { vst1q_f64(p, x); }
inline Vec select(Mask m, Vec x, Vec y) { return vbslq_f64(m, x, y); }
inline void store_where(double* p, Mask m, Vec x, Vec y) { store(p, select(m, x, y)); }
inline Vec broadcast(double x) { return vdupq_n_f64(x); }
inline Bits broadcast_bits(std::uint64_t n) { return vdupq_n_u64(n); }
inline Vec fmadd(Vec x, Vec y, Vec z) { return vfmaq_f64(z, x, y); }
inline Vec add(Vec x, Vec y) { return vaddq_f64(x, y); }
inline Vec sub(Vec x, Vec y) { return vsubq_f64(x, y); }
inline Vec mul(Vec x, Vec y) { return vmulq_f64(x, y); }
inline Vec neg(Vec x) { return vnegq_f64(x); }
inline Vec abs(Vec x) { return vabsq_f64(x); }
inline Bits bits_of(Vec x) { return vreinterpretq_u64_f64(x); }
inline Vec from_bits(Bits b) { return vreinterpretq_f64_u64(b); }
inline Bits sub_bits(Bits b, Bits c) { return vsubq_u64(b, c); }
inline Bits and_bits(Bits b, Bits c) { return vandq_u64(b, c); }
inline Mask less(Vec x, Vec y) { return vcltq_f64(x, y); }
inline Mask greater_equal(Vec x, Vec y) { return vcgeq_f64(x, y); }
// A NaN multiplier is not zero: equality with zero is false for it.
inline Mask not_zero(Vec x) {
  return vreinterpretq_u64_u8(vmvnq_u8(vreinterpretq_u8_u64(vceqzq_f64(x))));
}
inline Mask both(Mask m, Mask n) { return vandq_u64(m, n); }
inline Mask first_not_second(Mask m, Mask n) { return vbicq_u64(m, n); }
inline unsigned mask_bits(Mask m) {
  return static_cast<unsigned>((vgetq_lane_u64(m, 0) & 1) | ((vgetq_lane_u64(m, 1) & 1) << 1));
}
inline double fma1(double x, double y, double z) {
  return vgetq_lane_f64(vfmaq_f64(vdupq_n_f64(z), vdupq_n_f64(x), vdupq_n_f64(y)), 0);
}
inline double quotient_remainder(double a, double q, double d) { return fma1(-q, d, a); }

// The order of these inclusions is the order of definition.
// clang-format off
namespace one_lane {
#include "linalg/one_lane_ops.h"
inline Vec fmadd(Vec x, Vec y, Vec z) { return fma1(x, y, z); }
#include "linalg/fused_test_body.h"
}  // namespace one_lane

#include "linalg/fused_test_body.h"
#include "linalg/fused_kernel_body.h"
// clang-format on

}  // namespace
}  // namespace mixcal::neon

namespace mixcal {

UpdateKernels neon_update_kernels() {
  // No x87 here: the software model is the exact backend, which any fused variant beats.
  return {"neon",
          neon::update_rows<>,
          neon::update_pair,
          neon::update_panel_pair,
          neon::fused_quotient<>,
          true,
          false};
}

WeakenedKernels neon_weakened_kernels() {
  return {"neon", neon::update_rows<WeakenedMargins>, neon::fused_quotient<WeakenedMargins>};
}

}  // namespace mixcal

#endif
