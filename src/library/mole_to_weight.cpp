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
#include "text/number_text.h"
#include "wording/value_words.h"
#include "mixcal/mixcal.h"

namespace mixcal {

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
  const std::size_t n = molar_masses.size();
  double mole_total = 0;
  double mass_total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double M = molar_masses[i];
    const double x = mole_ratios[i];
    const auto component = static_cast<std::int32_t>(i + 1);
    for (const ValueFault fault : component_value_faults(M, x)) {
      result.notes.push_back(value_note(fault, component, M, x, given_mole_ratios));
    }
    mole_total += x;
    mass_total += x * M;
  }
  if (mole_total == 0) {
    result.notes.push_back({NoteKind::mole_ratios_sum_to_zero, 0, 0,
                            ratios_sum_to_zero_words(given_mole_ratios.name,
                                                     RatiosShown::in_result)});
  }
  // Correctly rounded where every input is a finite number and the sums are not exactly
  // 0; else the plain double formula, which gives the NaN or infinity there.
  bool finite = true;
  std::vector<Term> moles(n);
  std::vector<Term> masses(n);
  for (std::size_t i = 0; i < n; ++i) {
    finite = finite && std::isfinite(mole_ratios[i]) && std::isfinite(molar_masses[i]);
    moles[i] = {TermForm::plain, mole_ratios[i], 1};
    masses[i] = {TermForm::product, mole_ratios[i], molar_masses[i]};
  }
  result.mole_ratio.resize(n);
  result.weight_ratio.resize(n);
  // The shares' sums serve the mean too, so that they are made once.
  SharesScratch scratch;
  const bool moles_undefined = !finite || rounded_shares_into(moles, result.mole_ratio, scratch);
  const std::optional<rounded::Approx> mole_sum = scratch.total;
  const bool masses_undefined =
      !finite || rounded_shares_into(masses, result.weight_ratio, scratch);
  for (std::size_t i = 0; i < n; ++i) {
    if (moles_undefined) {
      result.mole_ratio[i] = mole_ratios[i] / mole_total;
    }
    if (masses_undefined) {
      result.weight_ratio[i] = mole_ratios[i] * molar_masses[i] / mass_total;
    }
  }
  result.mean_molar_mass = moles_undefined || masses_undefined
                               ? mass_total / mole_total
                               : rounded_ratio_of_sums(masses, scratch.total, moles, mole_sum);
  return result;
}

}  // namespace mixcal
