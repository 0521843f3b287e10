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

// What the input's values deserve to be known for, as the console warns while reading.
void note_input_values(const ConversionWorkspace& workspace, std::vector<RowNote>& notes) {
  for (std::int32_t i = 1; i <= workspace.molar_weight_array.size; ++i) {
    const double molar_mass = workspace.molar_weight_array(i);
    const double weight_ratio = workspace.weight_ratio_array(i, 1);
    for (const ValueFault fault : component_value_faults(molar_mass, weight_ratio)) {
      notes.push_back(value_note(fault, i, molar_mass, weight_ratio, given_weight_ratios));
    }
  }
  if (weight_ratios_sum_to_zero(workspace)) {
    notes.push_back(sum_to_zero_note(given_weight_ratios));
  }
}

// The mole ratios the solve cannot vouch for, as the console's notes on its table.
void note_unresolved_ratios(const ConversionWorkspace& workspace, std::vector<RowNote>& notes) {
  const MoleRatioTrust trust = assess_mole_ratios(workspace);
  for (std::size_t at = 0; at < trust.ratio.size(); ++at) {
    const RatioTrust& ratio = trust.ratio[at];
    if (ratio.doubt == RatioDoubt::none) {
      continue;
    }
    RowNote note;
    note.component = static_cast<std::int32_t>(at + 1);
    note.quoted = workspace.mole_ratio(note.component);
    // A trace's value is the direct quotient where it is reliable, a residue's nothing.
    note.kind = NoteKind::trace;
    note.value = std::numeric_limits<double>::quiet_NaN();
    note.bound = ratio.error_bound;
    if (ratio.doubt == RatioDoubt::differs_from_quotient) {
      note.value = ratio.direct;
    } else if (ratio.doubt == RatioDoubt::rounding_residue) {
      note.kind = NoteKind::rounding_residue;
      note.value = 0;
    }
    notes.push_back(note);
  }
}

// The workspace for `count` components, or why it cannot be had.
Failure obtain_for(std::size_t count, ConversionWorkspace& workspace) {
  std::string unused;
  if (const Failure failure = count_refused(count, unused); failure != Failure::none) {
    return failure;
  }
  switch (obtain_workspace(static_cast<std::int32_t>(count), workspace)) {
    case StorageStatus::obtained:
      return Failure::none;
    case StorageStatus::too_large:
      return Failure::too_large;
    case StorageStatus::refused:
      break;
  }
  return Failure::storage_refused;
}

// How one mixture's elimination ended.
struct MixtureStop {
  Failure failure = Failure::none;
  std::int32_t zero_pivot_step = 0;
  std::vector<std::int32_t> singular_components;
  MolarMassSpan span;
};

// One mixture through a workspace of its size: its ratios into `mole_ratio` and
// `weight_ratio` (n each) and its mean molar mass into `mean_molar_mass` unless it
// stops, its notes after `notes` (none when its storage is refused).
MixtureStop convert_mixture(ConversionWorkspace& workspace, std::span<const double> molar_masses,
                            std::span<const double> weight_ratios, std::span<double> mole_ratio,
                            std::span<double> weight_ratio, double& mean_molar_mass,
                            std::vector<RowNote>& notes) {
  const std::int32_t n = workspace.mole_ratio.size;
  for (std::int32_t i = 1; i <= n; ++i) {
    workspace.molar_weight_array(i) = quieted(molar_masses[static_cast<std::size_t>(i - 1)]);
    workspace.weight_ratio_array(i, 1) = quieted(weight_ratios[static_cast<std::size_t>(i - 1)]);
  }
  const std::size_t notes_before = notes.size();
  note_input_values(workspace, notes);
  const SolveStatus solved = convert_weight_to_mole(workspace);
  MixtureStop stop;
  if (solved.storage_refused) {
    notes.resize(notes_before);
    stop.failure = Failure::storage_refused;
    return stop;
  }
  if (solved.zero_pivot_step != 0) {
    stop.failure = Failure::zero_pivot;
    stop.zero_pivot_step = solved.zero_pivot_step;
    stop.singular_components = components_making_system_singular(workspace);
    stop.span = molar_mass_span_of_positive_input(workspace);
    return stop;
  }
  const double* solved_moles = &workspace.mole_ratio(1);
  const double* solved_weights = workspace.weight_ratio_array.column_data(1);
  std::copy(solved_moles, solved_moles + n, mole_ratio.begin());
  std::copy(solved_weights, solved_weights + n, weight_ratio.begin());
  double moles_per_mass = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    moles_per_mass += solved_weights[i] / workspace.molar_weight_array(i + 1);
  }
  mean_molar_mass = 1 / moles_per_mass;
  note_unresolved_ratios(workspace, notes);
  return stop;
}

// The same into a Conversion of its own (empty on entry), its notes and stop worded.
void convert_mixture(ConversionWorkspace& workspace, std::span<const double> molar_masses,
                     std::span<const double> weight_ratios, Conversion& result) {
  result.mole_ratio.resize(molar_masses.size());
  result.weight_ratio.resize(molar_masses.size());
  std::vector<RowNote> notes;
  MixtureStop stop = convert_mixture(workspace, molar_masses, weight_ratios, result.mole_ratio,
                                     result.weight_ratio, result.mean_molar_mass, notes);
  for (const RowNote& note : notes) {
    result.notes.push_back(worded(note, given_weight_ratios));
  }
  if (stop.failure != Failure::none) {
    result.mole_ratio.clear();
    result.weight_ratio.clear();
    result.failure = stop.failure;
    result.zero_pivot_step = stop.zero_pivot_step;
    result.message = failure_words(stop.failure, stop.zero_pivot_step, stop.singular_components,
                                   stop.span);
    result.singular_components = std::move(stop.singular_components);
  }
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
                     double* mean_molar_mass, std::vector<RowNote>& notes,
                     RoundedScratch& scratch) {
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
  std::vector<RowNote> notes;
  if (convert_rounded(molar_masses, weight_ratios, result.mole_ratio, result.weight_ratio,
                      &result.mean_molar_mass, notes, scratch)) {
    for (const RowNote& note : notes) {
      result.notes.push_back(worded(note, given_weight_ratios));
    }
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
    return stopped<Conversion>(Failure::different_lengths,
                   "there are " + counted(molar_masses.size(), "molar mass", "molar masses") +
                       " and " + counted(weight_ratios.size(), "weight ratio", "weight ratios"));
  }
  std::string message;
  if (const Failure failure = count_refused(molar_masses.size(), message);
      failure != Failure::none) {
    return stopped<Conversion>(failure, std::move(message));
  }
  Conversion result;
  if (method == Method::correctly_rounded && convert_rounded(molar_masses, weight_ratios, result)) {
    return result;
  }
  ConversionWorkspace workspace;
  if (const Failure failure = obtain_for(molar_masses.size(), workspace);
      failure != Failure::none) {
    return stopped<Conversion>(failure, failure_words(failure, 0, {}, {}));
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
    if (const Failure failure = obtain_for(n, workspace); failure != Failure::none) {
      batch.failure = failure;
      batch.message = failure_words(failure, 0, {}, {});
      return batch;
    }
    obtained = true;
  }
  // count_refused refuses a mixture of no components, so n is at least 1 here.
  const std::size_t rows = weight_ratios.size() / std::max<std::size_t>(n, 1);
  batch.mean_molar_mass.assign(rows, std::numeric_limits<double>::quiet_NaN());
  RoundedScratch scratch;
  std::vector<RowNote> row_notes;
  const auto keep_notes = [&](std::size_t row) {
    for (RowNote& note : row_notes) {
      note.row = row;
      batch.notes.push_back(note);
    }
  };
  // One row by itself: correctly rounded where its ratios are defined, else (or by
  // request) by the elimination.
  const auto convert_row = [&](std::size_t row) {
    const std::span<const double> row_weights = weight_ratios.subspan(row * n, n);
    const std::span<double> mole_row = mole_ratio.subspan(row * n, n);
    const std::span<double> weight_row = weight_ratio.subspan(row * n, n);
    row_notes.clear();
    if (method == Method::correctly_rounded &&
        convert_rounded(molar_masses, row_weights, mole_row, weight_row,
                        &batch.mean_molar_mass[row], row_notes, scratch)) {
      keep_notes(row);
      return;
    }
    row_notes.clear();
    MixtureStop stop;
    if (!obtained) {
      stop.failure = obtain_for(n, workspace);
      obtained = stop.failure == Failure::none;
    }
    if (obtained) {
      stop = convert_mixture(workspace, molar_masses, row_weights, mole_row, weight_row,
                             batch.mean_molar_mass[row], row_notes);
    }
    keep_notes(row);
    if (stop.failure == Failure::none) {
      return;
    }
    std::fill(mole_row.begin(), mole_row.end(), std::numeric_limits<double>::quiet_NaN());
    std::fill(weight_row.begin(), weight_row.end(), std::numeric_limits<double>::quiet_NaN());
    batch.failures.push_back({row, stop.failure, stop.zero_pivot_step,
                              batch.singular_components.size(), stop.singular_components.size(),
                              stop.span.smallest, stop.span.largest});
    batch.singular_components.insert(batch.singular_components.end(),
                                     stop.singular_components.begin(),
                                     stop.singular_components.end());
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
