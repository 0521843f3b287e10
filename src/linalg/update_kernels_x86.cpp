// The update kernels for x86-64 with fused multiply-add: 8 rows at a time with
// AVX-512, 4 with AVX2. Each is the body of fused_kernel_body.h over a small table of
// operations, compiled in a region of its own for its instruction set; the file is
// otherwise compiled for the baseline, nothing here runs unless the CPU has the
// features (update_kernels.cpp checks), and no inline function of another file is
// compiled with them.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "linalg/bit_pattern.h"
#include "linalg/update_kernels_isa.h"

// ---- AVX-512 F and DQ: 8 rows

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,fma")
#endif

namespace mixcal::avx512 {
namespace {

using Vec = __m512d;
using Bits = __m512i;
using Mask = __mmask8;
constexpr std::size_t lanes = 8;

inline Vec load(const double* p) { return _mm512_loadu_pd(p); }
inline void store(double* p, Vec x) { _mm512_storeu_pd(p, x); }
inline void store_where(double* p, Mask m, Vec x, Vec) { _mm512_mask_storeu_pd(p, m, x); }
inline Vec select(Mask m, Vec x, Vec y) { return _mm512_mask_blend_pd(m, y, x); }
inline Vec broadcast(double x) { return _mm512_set1_pd(x); }
inline Bits broadcast_bits(std::uint64_t n) { return _mm512_set1_epi64(static_cast<long long>(n)); }
inline Vec fmadd(Vec x, Vec y, Vec z) { return _mm512_fmadd_pd(x, y, z); }
inline Vec add(Vec x, Vec y) { return _mm512_add_pd(x, y); }
inline Vec sub(Vec x, Vec y) { return _mm512_sub_pd(x, y); }
inline Vec mul(Vec x, Vec y) { return _mm512_mul_pd(x, y); }
inline Vec neg(Vec x) { return _mm512_xor_pd(x, _mm512_set1_pd(-0.0)); }
inline Vec abs(Vec x) { return _mm512_abs_pd(x); }
inline Bits bits_of(Vec x) { return _mm512_castpd_si512(x); }
inline Vec from_bits(Bits b) { return _mm512_castsi512_pd(b); }
inline Bits sub_bits(Bits b, Bits c) { return _mm512_sub_epi64(b, c); }
inline Bits and_bits(Bits b, Bits c) { return _mm512_and_si512(b, c); }
inline Mask less(Vec x, Vec y) { return _mm512_cmp_pd_mask(x, y, _CMP_LT_OQ); }
inline Mask greater_equal(Vec x, Vec y) { return _mm512_cmp_pd_mask(x, y, _CMP_GE_OQ); }
inline Mask not_zero(Vec x) { return _mm512_cmp_pd_mask(x, _mm512_setzero_pd(), _CMP_NEQ_UQ); }
inline Mask both(Mask m, Mask n) { return static_cast<Mask>(m & n); }
inline Mask first_not_second(Mask m, Mask n) { return static_cast<Mask>(m & ~n); }
inline unsigned mask_bits(Mask m) { return m; }
inline double fma1(double x, double y, double z) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(x), _mm_set_sd(y), _mm_set_sd(z)));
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
}  // namespace mixcal::avx512

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// ---- AVX2 with FMA: 4 rows

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace mixcal::avx2 {
namespace {

using Vec = __m256d;
using Bits = __m256i;
using Mask = __m256d;  // all ones in a row's lane where set
constexpr std::size_t lanes = 4;

inline Vec load(const double* p) { return _mm256_loadu_pd(p); }
inline void store(double* p, Vec x) { _mm256_storeu_pd(p, x); }
inline Vec select(Mask m, Vec x, Vec y) { return _mm256_blendv_pd(y, x, m); }
inline void store_where(double* p, Mask m, Vec x, Vec y) { store(p, select(m, x, y)); }
inline Vec broadcast(double x) { return _mm256_set1_pd(x); }
inline Bits broadcast_bits(std::uint64_t n) {
  return _mm256_set1_epi64x(static_cast<long long>(n));
}
inline Vec fmadd(Vec x, Vec y, Vec z) { return _mm256_fmadd_pd(x, y, z); }
inline Vec add(Vec x, Vec y) { return _mm256_add_pd(x, y); }
inline Vec sub(Vec x, Vec y) { return _mm256_sub_pd(x, y); }
inline Vec mul(Vec x, Vec y) { return _mm256_mul_pd(x, y); }
inline Vec neg(Vec x) { return _mm256_xor_pd(x, _mm256_set1_pd(-0.0)); }
inline Vec abs(Vec x) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x); }
inline Bits bits_of(Vec x) { return _mm256_castpd_si256(x); }
inline Vec from_bits(Bits b) { return _mm256_castsi256_pd(b); }
inline Bits sub_bits(Bits b, Bits c) { return _mm256_sub_epi64(b, c); }
inline Bits and_bits(Bits b, Bits c) { return _mm256_and_si256(b, c); }
inline Mask less(Vec x, Vec y) { return _mm256_cmp_pd(x, y, _CMP_LT_OQ); }
inline Mask greater_equal(Vec x, Vec y) { return _mm256_cmp_pd(x, y, _CMP_GE_OQ); }
inline Mask not_zero(Vec x) { return _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_NEQ_UQ); }
inline Mask both(Mask m, Mask n) { return _mm256_and_pd(m, n); }
inline Mask first_not_second(Mask m, Mask n) { return _mm256_andnot_pd(n, m); }
inline unsigned mask_bits(Mask m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
inline double fma1(double x, double y, double z) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(x), _mm_set_sd(y), _mm_set_sd(z)));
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
}  // namespace mixcal::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace mixcal {

// On an AVX-512 machine (AMD EPYC), with the trailing tiles held in registers, AVX2
// with FMA reached 0.99 to 1.00 times the x87 loop's rate in the whole solver at
// n = 3000, AVX-512 1.74 to 1.79 times (bench/compare_backends.sh); on an AMD EPYC
// with AVX2 and no AVX-512, AVX2 reached 0.67 to 0.79 times: AVX2 is not marked as
// beating the x87.
UpdateKernels avx512_update_kernels() {
  return {"avx512",
          avx512::update_rows<>,
          avx512::update_pair,
          avx512::update_panel_pair,
          avx512::fused_quotient<>,
          true,
          true};
}

UpdateKernels avx2_update_kernels() {
  return {"avx2",
          avx2::update_rows<>,
          avx2::update_pair,
          avx2::update_panel_pair,
          avx2::fused_quotient<>,
          true,
          false};
}

WeakenedKernels avx512_weakened_kernels() {
  return {"avx512", avx512::update_rows<WeakenedMargins>, avx512::fused_quotient<WeakenedMargins>};
}

WeakenedKernels avx2_weakened_kernels() {
  return {"avx2", avx2::update_rows<WeakenedMargins>, avx2::fused_quotient<WeakenedMargins>};
}

}  // namespace mixcal

#endif
