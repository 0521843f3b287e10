// The update kernel for ARM64: 2 rows at a time with Advanced SIMD, whose fused
// multiply-add every ARM64 processor has.

#if defined(__aarch64__)

#include <arm_neon.h>

#include <cstdint>

#include "linalg/update_kernels_isa.h"

namespace mixcal {

namespace {

using fused_detail::exponent_mask;
using fused_detail::hb_to_rhs;
using fused_detail::magnitude_mask;

inline double fma_neon(double x, double y, double z) {
  return vgetq_lane_f64(vfmaq_f64(vdupq_n_f64(z), vdupq_n_f64(x), vdupq_n_f64(y)), 0);
}

struct NeonColumn {
  float64x2_t b;
  float64x2_t magnitude_b;
  float64x2_t scaled_b;
};

NeonColumn neon_column(const FusedUpdateColumn& c) {
  return {vdupq_n_f64(c.b), vdupq_n_f64(c.magnitude_b), vdupq_n_f64(c.scaled_b)};
}

// Two rows: the fused results where they are decided; returns the rows (bits 0 and 1)
// left to the exact evaluation, their entries untouched.
inline unsigned update_vector(double* column, float64x2_t t, uint64x2_t nonzero_t,
                              const NeonColumn& c) {
  const uint64x2_t exponent = vdupq_n_u64(exponent_mask);
  const uint64x2_t to_rhs = vdupq_n_u64(hb_to_rhs);
  const float64x2_t a = vld1q_f64(column);
  const float64x2_t f = vfmaq_f64(a, t, c.b);
  const float64x2_t minus_f = vnegq_f64(f);
  const float64x2_t d = vaddq_f64(a, minus_f);
  const float64x2_t d_minus_a = vsubq_f64(d, a);
  const float64x2_t a_part = vsubq_f64(d, d_minus_a);
  const float64x2_t er = vaddq_f64(vsubq_f64(a, a_part), vsubq_f64(minus_f, d_minus_a));
  const float64x2_t r = vaddq_f64(vfmaq_f64(d, t, c.b), er);
  const float64x2_t magnitude_t = vabsq_f64(t);
  const float64x2_t lhs = vfmaq_f64(vabsq_f64(r), magnitude_t, c.scaled_b);
  const uint64x2_t hb = vandq_u64(vsubq_u64(vreinterpretq_u64_f64(f), vdupq_n_u64(1)), exponent);
  const float64x2_t rhs = vreinterpretq_f64_u64(vsubq_u64(hb, to_rhs));
  const uint64x2_t decided =
      vandq_u64(nonzero_t,
                vandq_u64(vcltq_f64(lhs, rhs), vcgeq_f64(vmulq_f64(magnitude_t, c.magnitude_b),
                                                         vdupq_n_f64(fused_update_least_product))));
  vst1q_f64(column, vbslq_f64(decided, f, a));
  const uint64x2_t left = vbicq_u64(nonzero_t, decided);
  return static_cast<unsigned>((vgetq_lane_u64(left, 0) & 1) |
                               ((vgetq_lane_u64(left, 1) & 1) << 1));
}

inline uint64x2_t nonzero(float64x2_t t) {
  // A NaN multiplier is not zero: equality with zero is false for it.
  return vreinterpretq_u64_u8(vmvnq_u8(vreinterpretq_u8_u64(vceqzq_f64(t))));
}

void update_rows_neon(double* column, const double* t, double u, bool, std::size_t first,
                      std::size_t last, double margin) {
  const FusedUpdateColumn constants = fused_update_column(u, margin);
  const NeonColumn c = neon_column(constants);
  std::size_t i = first;
  for (; i + 2 <= last; i += 2) {
    const float64x2_t tv = vld1q_f64(t + i);
    const unsigned left = update_vector(column + i, tv, nonzero(tv), c);
    if (left != 0) {
      update_undecided_rows(column + i, t + i, u, left);
    }
  }
  for (; i < last; ++i) {
    update_remaining_row(column, t, i, constants, fma_neon);
  }
}

void update_pair_neon(double* left_column, double* right_column, const double* t, double u_left,
                      double u_right, bool, std::size_t first, std::size_t last, double margin) {
  const FusedUpdateColumn left_constants = fused_update_column(u_left, margin);
  const FusedUpdateColumn right_constants = fused_update_column(u_right, margin);
  const NeonColumn left_c = neon_column(left_constants);
  const NeonColumn right_c = neon_column(right_constants);
  std::size_t i = first;
  for (; i + 2 <= last; i += 2) {
    const float64x2_t tv = vld1q_f64(t + i);
    const uint64x2_t nonzero_t = nonzero(tv);
    const unsigned left = update_vector(left_column + i, tv, nonzero_t, left_c);
    const unsigned right = update_vector(right_column + i, tv, nonzero_t, right_c);
    if ((left | right) != 0) {
      update_undecided_rows(left_column + i, t + i, u_left, left);
      update_undecided_rows(right_column + i, t + i, u_right, right);
    }
  }
  for (; i < last; ++i) {
    update_remaining_row(left_column, t, i, left_constants, fma_neon);
    update_remaining_row(right_column, t, i, right_constants, fma_neon);
  }
}

double quotient_neon(double a, double d, double margin) {
  double result = 0;
  return try_fused_quotient(a, d, fma_neon, margin, result) ? result : quotient(a, d);
}

}  // namespace

UpdateKernels neon_update_kernels() {
  return {"neon", update_rows_neon, update_pair_neon, quotient_neon, true, false};  // no x87 here
}

}  // namespace mixcal

#endif
