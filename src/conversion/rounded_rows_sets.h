#pragma once

// What the instruction sets' files of rounded_rows share: the variants each defines,
// and the loop that gives a set of fewer lanes the block of rows_per_block.

#include <cstddef>
#include <cstdint>

#include "conversion/power_of_two.h"
#include "conversion/rounded_rows.h"

namespace mixcal {

// Two rows a vector, with Dekker's exact product: SSE2 on x86-64, WebAssembly SIMD
// (built with -msimd128 there), NEON, or pairs of scalar operations where the target
// has no such vectors. (Vectors wider than the target's are compared lane by lane
// through scalar registers, which made four rows a vector slower than two.) For
// rounded_rows_body.inc.
struct GenericRowsSet {
  typedef double Lanes __attribute__((vector_size(16)));
  typedef std::int64_t Mask __attribute__((vector_size(16)));
  static constexpr std::size_t lanes = 2;
  [[gnu::always_inline]] static Lanes broadcast(double x) { return Lanes{x, x}; }
  [[gnu::always_inline]] static Lanes product_error(Lanes a, Lanes /*b*/, Lanes b_high, Lanes b_low,
                                                    Lanes p) {
    const Lanes t = (0x1p27 + 1) * a;
    const Lanes a_high = t - (t - a);
    const Lanes a_low = a - a_high;
    return ((a_high * b_high - p) + a_high * b_low + a_low * b_high) + a_low * b_low;
  }
  [[gnu::always_inline]] static Lanes add_product(Lanes c, Lanes a, Lanes b) { return c + a * b; }
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIXCAL_HAS_X86_ROWS 1
namespace rows_avx2 {
// Four rows a vector with AVX2 and the fused multiply-add; only where the CPU has both.
unsigned convert(const double* weights, std::size_t count, double* mole_ratio, double* weight_ratio,
                 double* mean_molar_mass, RowsScratch& scratch);
}  // namespace rows_avx2
#endif

// A block of up to rows_per_block rows as blocks of `lanes`, the mask of each in its
// place.
template <std::size_t lanes, typename Convert>
unsigned rows_in_pairs(const double* weights, std::size_t count, double* mole_ratio,
                       double* weight_ratio, double* mean_molar_mass, RowsScratch& scratch,
                       Convert convert) {
  const std::size_t n = scratch.components;
  unsigned decided = 0;
  for (std::size_t first = 0; first < count; first += lanes) {
    const std::size_t here = count - first < lanes ? count - first : lanes;
    decided |= convert(weights + first * n, here, mole_ratio + first * n, weight_ratio + first * n,
                       mean_molar_mass + first, scratch)
               << first;
  }
  return decided;
}

}  // namespace mixcal
