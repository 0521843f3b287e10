// The rows' fast path with AVX2 and FMA. This file is built for the baseline; its
// functions are compiled for that set alone, and run only where the CPU has it
// (rounded_rows.cpp checks).

#include "conversion/rounded_rows_sets.h"

#if MIXCAL_HAS_X86_ROWS

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace mixcal::rows_avx2 {
namespace {

// The fused multiply-add gives a product's error exactly, in one operation.
struct Set {
  using Lanes = __m256d;
  typedef std::int64_t Mask __attribute__((vector_size(32)));
  static constexpr std::size_t lanes = 4;
  [[gnu::always_inline]] static Lanes broadcast(double x) { return _mm256_set1_pd(x); }
  [[gnu::always_inline]] static Lanes product_error(Lanes a, Lanes b, Lanes, Lanes, Lanes p) {
    return _mm256_fmsub_pd(a, b, p);
  }
  [[gnu::always_inline]] static Lanes add_product(Lanes c, Lanes a, Lanes b) {
    return _mm256_fmadd_pd(a, b, c);
  }
};
constexpr int bound_scale_log2 = 0;
#include "conversion/rounded_rows_body.inc"

}  // namespace

unsigned convert(const double* weights, std::size_t count, double* mole_ratio, double* weight_ratio,
                 double* mean_molar_mass, RowsScratch& scratch) {
  return convert_rows(weights, count, mole_ratio, weight_ratio, mean_molar_mass, scratch);
}

}  // namespace mixcal::rows_avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
