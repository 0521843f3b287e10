#pragma once

// The correctly rounded conversion of many rows of weights over the same molar masses,
// several rows at a time, a row in each lane of a vector: the mole
// ratios (w(i) / M(i)) / sum_j (w(j) / M(j)), the weight ratios w(i) / sum_j w(j) and
// the mean molar mass sum w / sum (w / M), each the double nearest its exact value.
// It takes the rows whose every weight is zero or a positive double within [2^-300,
// 2^300] and whose every value its rounding test decides, which are nearly all rows of
// real mixtures, with no division per value and no allocation; the caller converts the
// others one by one (rounded_shares.h). docs/arithmetic.md gives the bound and why the test is
// sound.

#include <cstddef>
#include <span>
#include <vector>

namespace mixcal {

inline constexpr std::size_t rows_per_block = 4;

// The molar masses' reciprocals, and the storage a block of rows reuses.
struct RowsScratch {
  std::size_t components = 0;
  bool usable = false;                // every molar mass a positive double within [2^-300, 2^300]
  std::vector<double> reciprocal_hi;  // 1 / M(i) rounded, in halves of 26 bits:
  std::vector<double> reciprocal_hi_high;
  std::vector<double> reciprocal_hi_low;
  std::vector<double> reciprocal_lo;  // what 1 / M(i) exceeds reciprocal_hi by, rounded
  std::vector<double> quotients;      // w / M of a block: per component, its his and its los
};

// Prepares `scratch` for rows of these molar masses; false where the fast path takes
// none of its rows (a molar mass not a positive double within [2^-300, 2^300]).
bool prepare_rounded_rows(std::span<const double> molar_masses, RowsScratch& scratch);

// Converts `count` rows (1 to rows_per_block) of `weights`, row-major with
// scratch.components numbers a row, into the same places of `mole_ratio` and
// `weight_ratio` and into mean_molar_mass[0, count). Returns a mask of the rows it
// decided, bit k for row k; the outputs of the other rows are left unspecified.
unsigned rounded_rows(const double* weights, std::size_t count, double* mole_ratio,
                      double* weight_ratio, double* mean_molar_mass, RowsScratch& scratch);

// The same by each instruction set this CPU runs, the one rounded_rows takes last: each
// decides the same doubles where it decides (the correctly rounded ones), and nearly
// always the same rows.
struct RowsVariant {
  const char* name;
  unsigned (*convert)(const double* weights, std::size_t count, double* mole_ratio,
                      double* weight_ratio, double* mean_molar_mass, RowsScratch& scratch);
};
std::span<const RowsVariant> rounded_rows_variants();

}  // namespace mixcal
