// The reverse conversion, mole ratios to weight ratios: quotients of sums, each
// correctly rounded, with the notes weight_to_mole gives on the same kinds of value.

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "conversion/rounded_shares.h"
#include "conversion/value_faults.h"
#include "library/library_words.h"
#include "mixcal/mixcal.h"
#include "text/number_text.h"
#include "wording/value_words.h"

namespace mixcal {

namespace {

// The storage the conversion of a mixture reuses from row to row.
struct MolesScratch {
  std::vector<Term> moles;   // x(i)
  std::vector<Term> masses;  // x(i) M(i)
  SharesScratch shares;
};

// One mixture's weight ratios into `weight_ratio`, its normalised mole ratios into
// `mole_ratio` (n each), its mean molar mass into `mean_molar_mass`, its notes after
// `notes`.
void convert_moles(std::span<const double> molar_masses, std::span<const double> mole_ratios,
                   std::span<double> mole_ratio, std::span<double> weight_ratio,
                   double& mean_molar_mass, std::vector<RowNote>& notes, MolesScratch& scratch) {
  const std::size_t n = molar_masses.size();
  double mole_total = 0;
  double mass_total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double M = molar_masses[i];
    const double x = mole_ratios[i];
    const auto component = static_cast<std::int32_t>(i + 1);
    for (const ValueFault fault : component_value_faults(M, x)) {
      notes.push_back(value_note(fault, component, M, x, given_mole_ratios));
    }
    mole_total += x;
    mass_total += x * M;
  }
  if (mole_total == 0) {
    notes.push_back(sum_to_zero_note(given_mole_ratios));
  }
  // Correctly rounded where every input is a finite number and the sums are not exactly
  // 0; else the plain double formula, which gives the NaN or infinity there.
  bool finite = true;
  scratch.moles.resize(n);
  scratch.masses.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    finite = finite && std::isfinite(mole_ratios[i]) && std::isfinite(molar_masses[i]);
    scratch.moles[i] = {TermForm::plain, mole_ratios[i], 1};
    scratch.masses[i] = {TermForm::product, mole_ratios[i], molar_masses[i]};
  }
  // The shares' sums serve the mean too, so that they are made once.
  const bool moles_undefined =
      !finite || rounded_shares_into(scratch.moles, mole_ratio, scratch.shares);
  const std::optional<rounded::Approx> mole_sum = scratch.shares.total;
  const bool masses_undefined =
      !finite || rounded_shares_into(scratch.masses, weight_ratio, scratch.shares);
  for (std::size_t i = 0; i < n; ++i) {
    if (moles_undefined) {
      mole_ratio[i] = mole_ratios[i] / mole_total;
    }
    if (masses_undefined) {
      weight_ratio[i] = mole_ratios[i] * molar_masses[i] / mass_total;
    }
  }
  mean_molar_mass =
      moles_undefined || masses_undefined
          ? mass_total / mole_total
          : rounded_ratio_of_sums(scratch.masses, scratch.shares.total, scratch.moles, mole_sum);
}

}  // namespace

Conversion mole_to_weight(std::span<const double> molar_masses,
                          std::span<const double> mole_ratios) {
  Conversion result;
  result.mean_molar_mass = std::numeric_limits<double>::quiet_NaN();
  if (molar_masses.size() != mole_ratios.size()) {
    result.failure = Failure::different_lengths;
    result.message = "there are " + counted(molar_masses.size(), "molar mass", "molar masses") +
                     " and " + counted(mole_ratios.size(), "mole ratio", "mole ratios");
    return result;
  }
  if (const Failure failure = count_refused(molar_masses.size(), result.message);
      failure != Failure::none) {
    result.failure = failure;
    return result;
  }
  result.mole_ratio.resize(molar_masses.size());
  result.weight_ratio.resize(molar_masses.size());
  MolesScratch scratch;
  std::vector<RowNote> notes;
  convert_moles(molar_masses, mole_ratios, result.mole_ratio, result.weight_ratio,
                result.mean_molar_mass, notes, scratch);
  for (const RowNote& note : notes) {
    result.notes.push_back(worded(note, given_mole_ratios));
  }
  return result;
}

BatchConversion mole_to_weight_rows(std::span<const double> molar_masses,
                                    std::span<const double> mole_ratios,
                                    std::span<double> mole_ratio, std::span<double> weight_ratio) {
  BatchConversion batch;
  batch.of_mole_ratios = true;
  const std::size_t n = molar_masses.size();
  if (const Failure failure =
          rows_refused(n, mole_ratios.size(), mole_ratio.size(), weight_ratio.size(),
                       given_mole_ratios.name, batch.message);
      failure != Failure::none) {
    batch.failure = failure;
    return batch;
  }
  const std::size_t rows = mole_ratios.size() / n;
  batch.mean_molar_mass.resize(rows);
  MolesScratch scratch;
  std::vector<RowNote> row_notes;
  for (std::size_t row = 0; row < rows; ++row) {
    row_notes.clear();
    convert_moles(molar_masses, mole_ratios.subspan(row * n, n), mole_ratio.subspan(row * n, n),
                  weight_ratio.subspan(row * n, n), batch.mean_molar_mass[row], row_notes, scratch);
    for (RowNote& note : row_notes) {
      note.row = row;
      batch.notes.push_back(note);
    }
  }
  return batch;
}

}  // namespace mixcal
