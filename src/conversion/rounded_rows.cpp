/*
 * Prepares the molar masses' reciprocals once, then converts blocks of rows with the best
 * instruction set the CPU offers. Preparation has to succeed before any conversion, because the
 * kernels read the component count and reciprocals from the scratch and write their quotients
 * there. That shared buffer also means two conversions must not use one scratch at the same time.
 */
#include "conversion/rounded_rows.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "conversion/rounded_rows_sets.h"
#include "conversion/rounded_shares_body.h"
#include "linalg/kernels/update_kernels.h"

namespace mixcal {

namespace rows_generic {
namespace {

using Set = GenericRowsSet;
constexpr int bound_scale_log2 = 0;
#include "conversion/rounded_rows_body.inc"

}  // namespace

// A full block of four rows goes through as two pairs; row 3 is lane 1 of the second pair, so its
// bit 1 is shifted by 2 to bit 3.
unsigned convert(const double* weights, std::size_t count, double* mole_ratio, double* weight_ratio,
                 double* mean_molar_mass, RowsScratch& scratch) {
  return rows_in_pairs<lanes>(weights, count, mole_ratio, weight_ratio, mean_molar_mass, scratch,
                              convert_rows);
}

}  // namespace rows_generic

bool prepare_rounded_rows(std::span<const double> molar_masses, RowsScratch& scratch) {
  const std::size_t n = molar_masses.size();
  scratch.components = n;
  // Cleared up front so that an early return cannot leave a reused scratch marked usable from
  // earlier molar masses.
  scratch.usable = false;
  // The bounds hold for fewer than 2^20 components (docs/arithmetic.md).
  if (n == 0 || n >= (std::size_t{1} << 20)) {
    return false;
  }
  for (const double M : molar_masses) {
    // Written as a negated range so that a NaN, which fails both comparisons, is rejected too.
    if (!(M >= 0x1p-300 && M <= 0x1p300)) {
      return false;
    }
  }
  scratch.reciprocal_hi.resize(n);
  scratch.reciprocal_hi_high.resize(n);
  scratch.reciprocal_hi_low.resize(n);
  scratch.reciprocal_lo.resize(n);
  // A high and a low part for each row of a block and each component: 24 doubles for n = 3.
  scratch.quotients.resize(2 * rows_per_block * n);
  for (std::size_t i = 0; i < n; ++i) {
    // 1 / M = ih / (1 - r) for the exact remainder r = 1 - ih M, |r| <= 2^-53; ih r
    // rounded, the rest of the series below 2^-106 ih: within 1.001 2^-105 ih in all.
    const double M = molar_masses[i];
    const double ih = 1 / M;
    const rounded::TwoDoubles p = rounded::two_product(ih, M);
    // p.hi is so close to 1 that 1 - p.hi is exact; subtracting in this order keeps the tiny
    // remainder.
    const double remainder = (1 - p.hi) - p.lo;
    const rounded::TwoDoubles halves = rounded::split(ih);
    scratch.reciprocal_hi[i] = ih;
    scratch.reciprocal_hi_high[i] = halves.hi;
    scratch.reciprocal_hi_low[i] = halves.lo;
    scratch.reciprocal_lo[i] = ih * remainder;
  }
  scratch.usable = true;
  return true;
}

std::span<const RowsVariant> rounded_rows_variants() {
  // Built once, on first use. Order matters: rounded_rows takes the last entry, and the generic
  // one is there on every CPU, so the list is never empty.
  static const std::vector<RowsVariant> variants = [] {
    std::vector<RowsVariant> usable{{"generic", rows_generic::convert}};
#if MIXCAL_HAS_X86_ROWS
    const CpuFeatures features = detected_cpu_features();
    if (features.avx2 && features.fma) {
      usable.push_back({"avx2", rows_avx2::convert});
    }
#endif
    return usable;
  }();
  return variants;
}

unsigned rounded_rows(const double* weights, std::size_t count, double* mole_ratio,
                      double* weight_ratio, double* mean_molar_mass, RowsScratch& scratch) {
  static const auto convert = rounded_rows_variants().back().convert;
  return convert(weights, count, mole_ratio, weight_ratio, mean_molar_mass, scratch);
}

}  // namespace mixcal
