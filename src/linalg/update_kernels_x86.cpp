// The update kernels for x86-64 with fused multiply-add: 8 rows at a time with
// AVX-512, 4 with AVX2. Each function carries its own target attribute, and the file
// is compiled for the baseline: nothing here runs unless the CPU has the features
// (update_kernels.cpp checks), and no inline function of another file is compiled
// with them.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstdint>

#include "linalg/update_kernels_isa.h"

namespace mixcal {

namespace {

using fused_detail::exponent_mask;
using fused_detail::hb_to_rhs;
using fused_detail::magnitude_mask;

constexpr std::uint64_t sign_mask = ~magnitude_mask;

#define MIXCAL_AVX512 __attribute__((target("avx512f,avx512dq,fma")))
#define MIXCAL_AVX2 __attribute__((target("avx2,fma")))

MIXCAL_AVX512 inline double fma_avx512(double x, double y, double z) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(x), _mm_set_sd(y), _mm_set_sd(z)));
}

MIXCAL_AVX2 inline double fma_avx2(double x, double y, double z) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(x), _mm_set_sd(y), _mm_set_sd(z)));
}

// ---- AVX-512: 8 rows

struct Avx512Column {
  __m512d b;
  __m512d magnitude_b;
  __m512d scaled_b;
};

MIXCAL_AVX512 inline Avx512Column avx512_column(const FusedUpdateColumn& c) {
  return {_mm512_set1_pd(c.b), _mm512_set1_pd(c.magnitude_b), _mm512_set1_pd(c.scaled_b)};
}

// One vector of rows: the fused results where they are decided, the rows left to the
// exact evaluation in the returned mask (their entries untouched).
MIXCAL_AVX512 inline __mmask8 update_vector_avx512(double* column, __m512d t, __m512d magnitude_t,
                                                   __mmask8 nonzero_t, const Avx512Column& c) {
  const __m512i exponent = _mm512_set1_epi64(static_cast<long long>(exponent_mask));
  const __m512i magnitude = _mm512_set1_epi64(static_cast<long long>(magnitude_mask));
  const __m512i to_rhs = _mm512_set1_epi64(static_cast<long long>(hb_to_rhs));
  const __m512i one = _mm512_set1_epi64(1);
  const __m512d a = _mm512_loadu_pd(column);
  const __m512d f = _mm512_fmadd_pd(t, c.b, a);
  const __m512d minus_f = _mm512_castsi512_pd(_mm512_xor_si512(
      _mm512_castpd_si512(f), _mm512_set1_epi64(static_cast<long long>(sign_mask))));
  const __m512d d = _mm512_add_pd(a, minus_f);
  const __m512d d_minus_a = _mm512_sub_pd(d, a);
  const __m512d a_part = _mm512_sub_pd(d, d_minus_a);
  const __m512d er = _mm512_add_pd(_mm512_sub_pd(a, a_part), _mm512_sub_pd(minus_f, d_minus_a));
  const __m512d r = _mm512_add_pd(_mm512_fmadd_pd(t, c.b, d), er);
  const __m512d magnitude_r =
      _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(r), magnitude));
  const __m512d lhs = _mm512_fmadd_pd(magnitude_t, c.scaled_b, magnitude_r);
  const __m512i hb = _mm512_and_si512(_mm512_sub_epi64(_mm512_castpd_si512(f), one), exponent);
  const __m512d rhs = _mm512_castsi512_pd(_mm512_sub_epi64(hb, to_rhs));
  const __mmask8 decided =
      _mm512_mask_cmp_pd_mask(_mm512_mask_cmp_pd_mask(nonzero_t, lhs, rhs, _CMP_LT_OQ),
                              _mm512_mul_pd(magnitude_t, c.magnitude_b),
                              _mm512_set1_pd(fused_update_least_product), _CMP_GE_OQ);
  _mm512_mask_storeu_pd(column, decided, f);
  return static_cast<__mmask8>(nonzero_t & ~decided);
}

MIXCAL_AVX512 void update_rows_avx512(double* column, const double* t, double u, bool,
                                      std::size_t first, std::size_t last, double margin) {
  const FusedUpdateColumn constants = fused_update_column(u, margin);
  const Avx512Column c = avx512_column(constants);
  const __m512d zero = _mm512_setzero_pd();
  const __m512i magnitude = _mm512_set1_epi64(static_cast<long long>(magnitude_mask));
  std::size_t i = first;
  for (; i + 8 <= last; i += 8) {
    const __m512d tv = _mm512_loadu_pd(t + i);
    const __m512d magnitude_t =
        _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(tv), magnitude));
    const __mmask8 nonzero_t = _mm512_cmp_pd_mask(tv, zero, _CMP_NEQ_UQ);
    const __mmask8 left = update_vector_avx512(column + i, tv, magnitude_t, nonzero_t, c);
    if (left != 0) {
      update_undecided_rows(column + i, t + i, u, left);
    }
  }
  for (; i < last; ++i) {
    update_remaining_row(column, t, i, constants, fma_avx512);
  }
}

MIXCAL_AVX512 void update_pair_avx512(double* left_column, double* right_column, const double* t,
                                      double u_left, double u_right, bool, std::size_t first,
                                      std::size_t last, double margin) {
  const FusedUpdateColumn left_constants = fused_update_column(u_left, margin);
  const FusedUpdateColumn right_constants = fused_update_column(u_right, margin);
  const Avx512Column left_c = avx512_column(left_constants);
  const Avx512Column right_c = avx512_column(right_constants);
  const __m512d zero = _mm512_setzero_pd();
  const __m512i magnitude = _mm512_set1_epi64(static_cast<long long>(magnitude_mask));
  std::size_t i = first;
  for (; i + 8 <= last; i += 8) {
    const __m512d tv = _mm512_loadu_pd(t + i);
    const __m512d magnitude_t =
        _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(tv), magnitude));
    const __mmask8 nonzero_t = _mm512_cmp_pd_mask(tv, zero, _CMP_NEQ_UQ);
    const __mmask8 left = update_vector_avx512(left_column + i, tv, magnitude_t, nonzero_t, left_c);
    const __mmask8 right =
        update_vector_avx512(right_column + i, tv, magnitude_t, nonzero_t, right_c);
    if ((left | right) != 0) {
      update_undecided_rows(left_column + i, t + i, u_left, left);
      update_undecided_rows(right_column + i, t + i, u_right, right);
    }
  }
  for (; i < last; ++i) {
    update_remaining_row(left_column, t, i, left_constants, fma_avx512);
    update_remaining_row(right_column, t, i, right_constants, fma_avx512);
  }
}

// ---- AVX2: 4 rows

struct Avx2Column {
  __m256d b;
  __m256d magnitude_b;
  __m256d scaled_b;
};

MIXCAL_AVX2 inline Avx2Column avx2_column(const FusedUpdateColumn& c) {
  return {_mm256_set1_pd(c.b), _mm256_set1_pd(c.magnitude_b), _mm256_set1_pd(c.scaled_b)};
}

// As update_vector_avx512; the mask comes back as 4 bits.
MIXCAL_AVX2 inline unsigned update_vector_avx2(double* column, __m256d t, __m256d magnitude_t,
                                               __m256d nonzero_t, const Avx2Column& c) {
  const __m256i exponent = _mm256_set1_epi64x(static_cast<long long>(exponent_mask));
  const __m256d magnitude =
      _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(magnitude_mask)));
  const __m256d sign = _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(sign_mask)));
  const __m256i to_rhs = _mm256_set1_epi64x(static_cast<long long>(hb_to_rhs));
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256d a = _mm256_loadu_pd(column);
  const __m256d f = _mm256_fmadd_pd(t, c.b, a);
  const __m256d minus_f = _mm256_xor_pd(f, sign);
  const __m256d d = _mm256_add_pd(a, minus_f);
  const __m256d d_minus_a = _mm256_sub_pd(d, a);
  const __m256d a_part = _mm256_sub_pd(d, d_minus_a);
  const __m256d er = _mm256_add_pd(_mm256_sub_pd(a, a_part), _mm256_sub_pd(minus_f, d_minus_a));
  const __m256d r = _mm256_add_pd(_mm256_fmadd_pd(t, c.b, d), er);
  const __m256d lhs = _mm256_fmadd_pd(magnitude_t, c.scaled_b, _mm256_and_pd(r, magnitude));
  const __m256i hb = _mm256_and_si256(_mm256_sub_epi64(_mm256_castpd_si256(f), one), exponent);
  const __m256d rhs = _mm256_castsi256_pd(_mm256_sub_epi64(hb, to_rhs));
  const __m256d decided = _mm256_and_pd(
      nonzero_t,
      _mm256_and_pd(_mm256_cmp_pd(lhs, rhs, _CMP_LT_OQ),
                    _mm256_cmp_pd(_mm256_mul_pd(magnitude_t, c.magnitude_b),
                                  _mm256_set1_pd(fused_update_least_product), _CMP_GE_OQ)));
  _mm256_storeu_pd(column, _mm256_blendv_pd(a, f, decided));
  return static_cast<unsigned>(_mm256_movemask_pd(_mm256_andnot_pd(decided, nonzero_t)));
}

MIXCAL_AVX2 void update_rows_avx2(double* column, const double* t, double u, bool,
                                  std::size_t first, std::size_t last, double margin) {
  const FusedUpdateColumn constants = fused_update_column(u, margin);
  const Avx2Column c = avx2_column(constants);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d magnitude =
      _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(magnitude_mask)));
  std::size_t i = first;
  for (; i + 4 <= last; i += 4) {
    const __m256d tv = _mm256_loadu_pd(t + i);
    const __m256d magnitude_t = _mm256_and_pd(tv, magnitude);
    const __m256d nonzero_t = _mm256_cmp_pd(tv, zero, _CMP_NEQ_UQ);
    const unsigned left = update_vector_avx2(column + i, tv, magnitude_t, nonzero_t, c);
    if (left != 0) {
      update_undecided_rows(column + i, t + i, u, left);
    }
  }
  for (; i < last; ++i) {
    update_remaining_row(column, t, i, constants, fma_avx2);
  }
}

MIXCAL_AVX2 void update_pair_avx2(double* left_column, double* right_column, const double* t,
                                  double u_left, double u_right, bool, std::size_t first,
                                  std::size_t last, double margin) {
  const FusedUpdateColumn left_constants = fused_update_column(u_left, margin);
  const FusedUpdateColumn right_constants = fused_update_column(u_right, margin);
  const Avx2Column left_c = avx2_column(left_constants);
  const Avx2Column right_c = avx2_column(right_constants);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d magnitude =
      _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(magnitude_mask)));
  std::size_t i = first;
  for (; i + 4 <= last; i += 4) {
    const __m256d tv = _mm256_loadu_pd(t + i);
    const __m256d magnitude_t = _mm256_and_pd(tv, magnitude);
    const __m256d nonzero_t = _mm256_cmp_pd(tv, zero, _CMP_NEQ_UQ);
    const unsigned left = update_vector_avx2(left_column + i, tv, magnitude_t, nonzero_t, left_c);
    const unsigned right =
        update_vector_avx2(right_column + i, tv, magnitude_t, nonzero_t, right_c);
    if ((left | right) != 0) {
      update_undecided_rows(left_column + i, t + i, u_left, left);
      update_undecided_rows(right_column + i, t + i, u_right, right);
    }
  }
  for (; i < last; ++i) {
    update_remaining_row(left_column, t, i, left_constants, fma_avx2);
    update_remaining_row(right_column, t, i, right_constants, fma_avx2);
  }
}

// Division needs only the scalar FMA, which both instruction sets have.
MIXCAL_AVX2 double quotient_fma(double a, double d, double margin) {
  double result = 0;
  return try_fused_quotient(a, d, fma_avx2, margin, result) ? result : quotient(a, d);
}

}  // namespace

// On an AVX-512 machine, AVX2 with FMA reached 0.75 to 0.97 times the x87 loop's rate
// in the whole solver, AVX-512 1.36 to 1.65 times.
UpdateKernels avx512_update_kernels() {
  return {"avx512", update_rows_avx512, update_pair_avx512, quotient_fma, true, true};
}

UpdateKernels avx2_update_kernels() {
  return {"avx2", update_rows_avx2, update_pair_avx2, quotient_fma, true, false};
}

}  // namespace mixcal

#endif
