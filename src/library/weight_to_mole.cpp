// The library's conversion: each ratio correctly rounded, or by the console's workspace
// and elimination, with the dialogue's input and report replaced by spans in and a
// Conversion out.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "conversion/conversion_workspace.h"
#include "conversion/convert_weight_to_mole.h"
#include "conversion/mole_ratio_trust.h"
#include "conversion/quiet_nan.h"
#include "conversion/rounded_rows.h"
#include "conversion/rounded_shares.h"
#include "conversion/singular_system.h"
#include "conversion/value_faults.h"
#include "library/library_words.h"
#include "mixcal/mixcal.h"
#include "text/number_text.h"
#include "wording/stop_words.h"
#include "wording/trust_words.h"
#include "wording/value_words.h"

namespace mixcal {

namespace {

Conversion stopped(Failure failure, std::string message) {
  Conversion result;
  result.failure = failure;
  result.message = std::move(message);
  return result;
}

void add_note(Conversion& result, NoteKind kind, std::int32_t component, std::string message,
              double value = 0) {
  result.notes.push_back({kind, component, value, std::move(message)});
}

// What the input's values deserve to be known for, as the console warns while reading.
void note_input_values(const ConversionWorkspace& workspace, Conversion& result) {
  for (std::int32_t i = 1; i <= workspace.molar_weight_array.size; ++i) {
    const double molar_mass = workspace.molar_weight_array(i);
    const double weight_ratio = workspace.weight_ratio_array(i, 1);
    for (const ValueFault fault : component_value_faults(molar_mass, weight_ratio)) {
      result.notes.push_back(value_note(fault, i, molar_mass, weight_ratio, given_weight_ratios));
    }
  }
  if (weight_ratios_sum_to_zero(workspace)) {
    add_note(result, NoteKind::weight_ratios_sum_to_zero, 0,
             ratios_sum_to_zero_words(given_weight_ratios.name, RatiosShown::in_result));
  }
}

// The mole ratios the solve cannot vouch for, as the console's notes on its table.
void note_unresolved_ratios(const ConversionWorkspace& workspace, Conversion& result) {
  const MoleRatioTrust trust = assess_mole_ratios(workspace);
  for (std::size_t at = 0; at < trust.ratio.size(); ++at) {
    const RatioTrust& ratio = trust.ratio[at];
    if (ratio.doubt == RatioDoubt::none) {
      continue;
    }
    const auto component = static_cast<std::int32_t>(at + 1);
    std::string doubt = ratio_doubt_words(ratio);
    // A trace's value is the direct quotient where it is reliable, a residue's nothing.
    NoteKind kind = NoteKind::trace;
    double value = std::numeric_limits<double>::quiet_NaN();
    if (ratio.doubt == RatioDoubt::differs_from_quotient) {
      doubt += "; the direct quotient gives " + shortest_digits(ratio.direct);
      value = ratio.direct;
    } else if (ratio.doubt == RatioDoubt::rounding_residue) {
      kind = NoteKind::rounding_residue;
      value = 0;
    }
    add_note(result, kind, component,
             "component " + std::to_string(component) + ": mole ratio " +
                 shortest_digits(result.mole_ratio[at]) + " (" + doubt + ")",
             value);
  }
}

// The workspace for `count` components, or why it cannot be had.
Failure obtain_for(std::size_t count, ConversionWorkspace& workspace, std::string& message) {
  if (const Failure failure = count_refused(count, message); failure != Failure::none) {
    return failure;
  }
  switch (obtain_workspace(static_cast<std::int32_t>(count), workspace)) {
    case StorageStatus::obtained:
      return Failure::none;
    case StorageStatus::too_large:
      message = too_large_words;
      return Failure::too_large;
    case StorageStatus::refused:
      break;
  }
  message = storage_refused_words;
  return Failure::storage_refused;
}

// One mixture through a workspace of its size, into `result` (empty on entry).
void convert_mixture(ConversionWorkspace& workspace, std::span<const double> molar_masses,
                     std::span<const double> weight_ratios, Conversion& result) {
  const std::int32_t n = workspace.mole_ratio.size;
  for (std::int32_t i = 1; i <= n; ++i) {
    workspace.molar_weight_array(i) = quieted(molar_masses[static_cast<std::size_t>(i - 1)]);
    workspace.weight_ratio_array(i, 1) = quieted(weight_ratios[static_cast<std::size_t>(i - 1)]);
  }
  note_input_values(workspace, result);
  const SolveStatus solved = convert_weight_to_mole(workspace);
  if (solved.storage_refused) {
    result.notes.clear();
    result.failure = Failure::storage_refused;
    result.message = storage_refused_words;
    return;
  }
  if (solved.zero_pivot_step != 0) {
    result.failure = Failure::zero_pivot;
    result.zero_pivot_step = solved.zero_pivot_step;
    result.singular_components = components_making_system_singular(workspace);
    result.message = zero_pivot_words(solved.zero_pivot_step, result.singular_components,
                                      molar_mass_span_of_positive_input(workspace));
    return;
  }
  const double* mole_ratio = &workspace.mole_ratio(1);
  const double* weight_ratio = workspace.weight_ratio_array.column_data(1);
  result.mole_ratio.assign(mole_ratio, mole_ratio + n);
  result.weight_ratio.assign(weight_ratio, weight_ratio + n);
  double moles_per_mass = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    moles_per_mass += weight_ratio[i] / workspace.molar_weight_array(i + 1);
  }
  result.mean_molar_mass = 1 / moles_per_mass;
  note_unresolved_ratios(workspace, result);
}

// The storage the correctly rounded conversion of a mixture reuses from row to row.
struct RoundedScratch {
  std::vector<Term> quotients;  // w(i) / M(i)
  std::vector<Term> weights;    // w(i)
  SharesScratch shares;
};

// One mixture's correctly rounded ratios into `mole_ratio` and `weight_ratio` (n each),
// its mean molar mass into `*mean_molar_mass` where that is given, and the notes on its
// values after `notes`. False, with the notes as they were, where a ratio is undefined (an input
// not a finite number, a molar mass of 0, a sum of exactly 0): the elimination's
// answer stands there.
bool convert_rounded(std::span<const double> molar_masses, std::span<const double> weight_ratios,
                     std::span<double> mole_ratio, std::span<double> weight_ratio,
                     double* mean_molar_mass, std::vector<Note>& notes, RoundedScratch& scratch) {
  const std::size_t n = molar_masses.size();
  scratch.quotients.resize(n);
  scratch.weights.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double M = molar_masses[i];
    const double w = weight_ratios[i];
    if (!std::isfinite(M) || M == 0 || !std::isfinite(w)) {
      return false;
    }
    scratch.quotients[i] = {TermForm::quotient, w, M};
    scratch.weights[i] = {TermForm::plain, w, 1};
  }
  if (rounded_shares_into(scratch.quotients, mole_ratio, scratch.shares)) {
    return false;
  }
  const std::optional<rounded::Approx> moles = scratch.shares.total;
  if (rounded_shares_into(scratch.weights, weight_ratio, scratch.shares)) {
    return false;
  }
  if (mean_molar_mass != nullptr) {
    *mean_molar_mass =
        rounded_ratio_of_sums(scratch.weights, scratch.shares.total, scratch.quotients, moles);
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (const ValueFault fault : component_value_faults(molar_masses[i], weight_ratios[i])) {
      notes.push_back(value_note(fault, static_cast<std::int32_t>(i + 1), molar_masses[i],
                                 weight_ratios[i], given_weight_ratios));
    }
  }
  return true;
}

// The same into a Conversion of its own (empty on entry).
bool convert_rounded(std::span<const double> molar_masses, std::span<const double> weight_ratios,
                     Conversion& result) {
  RoundedScratch scratch;
  result.mole_ratio.resize(molar_masses.size());
  result.weight_ratio.resize(molar_masses.size());
  if (convert_rounded(molar_masses, weight_ratios, result.mole_ratio, result.weight_ratio,
                      &result.mean_molar_mass, result.notes, scratch)) {
    return true;
  }
  result.mole_ratio.clear();
  result.weight_ratio.clear();
  result.mean_molar_mass = std::numeric_limits<double>::quiet_NaN();
  return false;
}

}  // namespace

Conversion weight_to_mole(std::span<const double> molar_masses,
                          std::span<const double> weight_ratios, Method method) {
  if (molar_masses.size() != weight_ratios.size()) {
    return stopped(Failure::different_lengths,
                   "there are " + counted(molar_masses.size(), "molar mass", "molar masses") +
                       " and " + counted(weight_ratios.size(), "weight ratio", "weight ratios"));
  }
  std::string message;
  if (const Failure failure = count_refused(molar_masses.size(), message);
      failure != Failure::none) {
    return stopped(failure, std::move(message));
  }
  Conversion result;
  if (method == Method::correctly_rounded && convert_rounded(molar_masses, weight_ratios, result)) {
    return result;
  }
  ConversionWorkspace workspace;
  if (const Failure failure = obtain_for(molar_masses.size(), workspace, message);
      failure != Failure::none) {
    return stopped(failure, std::move(message));
  }
  convert_mixture(workspace, molar_masses, weight_ratios, result);
  return result;
}

BatchConversion weight_to_mole_rows(std::span<const double> molar_masses,
                                    std::span<const double> weight_ratios,
                                    std::span<double> mole_ratio, std::span<double> weight_ratio,
                                    Method method) {
  BatchConversion batch;
  const std::size_t n = molar_masses.size();
  if (const Failure failure =
          rows_refused(n, weight_ratios.size(), mole_ratio.size(), weight_ratio.size(),
                       given_weight_ratios.name, batch.message);
      failure != Failure::none) {
    batch.failure = failure;
    return batch;
  }
  // The elimination's workspace, obtained before the first row it converts: at once for
  // Method::elimination, where refused storage stops the batch; for a row whose ratios
  // are undefined otherwise, where refused storage stops that row.
  ConversionWorkspace workspace;
  bool obtained = false;
  if (method == Method::elimination) {
    if (const Failure failure = obtain_for(n, workspace, batch.message); failure != Failure::none) {
      batch.failure = failure;
      return batch;
    }
    obtained = true;
  }
  // count_refused refuses a mixture of no components, so n is at least 1 here.
  const std::size_t rows = weight_ratios.size() / std::max<std::size_t>(n, 1);
  batch.mean_molar_mass.assign(rows, std::numeric_limits<double>::quiet_NaN());
  RoundedScratch scratch;
  std::vector<Note> row_notes;
  Conversion row_result;
  // One row by itself: correctly rounded where its ratios are defined, else (or by
  // request) by the elimination.
  const auto convert_row = [&](std::size_t row) {
    const std::span<const double> row_weights = weight_ratios.subspan(row * n, n);
    double* const mole_row = mole_ratio.data() + row * n;
    double* const weight_row = weight_ratio.data() + row * n;
    if (method == Method::correctly_rounded) {
      row_notes.clear();
      if (convert_rounded(molar_masses, row_weights, {mole_row, n}, {weight_row, n},
                          &batch.mean_molar_mass[row], row_notes, scratch)) {
        for (Note& note : row_notes) {
          batch.notes.push_back({row, std::move(note)});
        }
        return;
      }
    }
    row_result = Conversion();
    if (!obtained) {
      const Failure failure = obtain_for(n, workspace, row_result.message);
      obtained = failure == Failure::none;
      row_result.failure = failure;
    }
    if (obtained) {
      convert_mixture(workspace, molar_masses, row_weights, row_result);
    }
    for (Note& note : row_result.notes) {
      batch.notes.push_back({row, std::move(note)});
    }
    if (row_result.ok()) {
      std::copy(row_result.mole_ratio.begin(), row_result.mole_ratio.end(), mole_row);
      std::copy(row_result.weight_ratio.begin(), row_result.weight_ratio.end(), weight_row);
      batch.mean_molar_mass[row] = row_result.mean_molar_mass;
      return;
    }
    std::fill(mole_row, mole_row + n, std::numeric_limits<double>::quiet_NaN());
    std::fill(weight_row, weight_row + n, std::numeric_limits<double>::quiet_NaN());
    batch.failures.push_back({row, row_result.failure, row_result.zero_pivot_step,
                              std::move(row_result.singular_components),
                              std::move(row_result.message)});
  };
  // Correctly rounded rows go four at a time through the fast path, which takes the
  // rows without notes and leaves the rest (and any value it cannot decide) to
  // convert_row, in order.
  RowsScratch block_scratch;
  if (method == Method::correctly_rounded && prepare_rounded_rows(molar_masses, block_scratch)) {
    for (std::size_t first = 0; first < rows; first += rows_per_block) {
      const std::size_t count = std::min(rows_per_block, rows - first);
      const unsigned decided = rounded_rows(
          weight_ratios.data() + first * n, count, mole_ratio.data() + first * n,
          weight_ratio.data() + first * n, batch.mean_molar_mass.data() + first, block_scratch);
      for (std::size_t k = 0; k < count; ++k) {
        if ((decided >> k & 1U) == 0) {
          convert_row(first + k);
        }
      }
    }
    return batch;
  }
  for (std::size_t row = 0; row < rows; ++row) {
    convert_row(row);
  }
  return batch;
}

}  // namespace mixcal
