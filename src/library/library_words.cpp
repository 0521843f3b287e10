#include "library/library_words.h"

#include <cmath>

#include "conversion/conversion_workspace.h"
#include "conversion/mole_ratio_trust.h"
#include "text/number_text.h"
#include "wording/stop_words.h"
#include "wording/trust_words.h"
#include "wording/value_words.h"

namespace mixcal {

static_assert(max_components == max_workspace_components,
              "mixcal.h's max_components is the workspace's size check");

RowNote value_note(ValueFault fault, std::int32_t component, double molar_mass, double ratio,
                   GivenRatio given) {
  RowNote note;
  note.component = component;
  note.quoted = ratio;
  switch (fault) {
    case ValueFault::molar_mass_not_positive:
      note.kind = NoteKind::molar_mass_not_positive;
      note.quoted = molar_mass;
      break;
    case ValueFault::molar_mass_too_small:
      note.kind = NoteKind::molar_mass_too_small;
      note.quoted = molar_mass;
      break;
    case ValueFault::negative_weight_ratio:
      note.kind = given.negative;
      break;
    case ValueFault::weight_ratio_not_finite:
      note.kind = NoteKind::ratio_not_finite;
      break;
  }
  return note;
}

RowNote sum_to_zero_note(GivenRatio given) {
  RowNote note;
  note.kind = given.sum_to_zero;
  return note;
}

namespace {

// The fault a value note is about.
ValueFault fault_of(NoteKind kind) {
  switch (kind) {
    case NoteKind::molar_mass_not_positive:
      return ValueFault::molar_mass_not_positive;
    case NoteKind::molar_mass_too_small:
      return ValueFault::molar_mass_too_small;
    case NoteKind::ratio_not_finite:
      return ValueFault::weight_ratio_not_finite;
    default:
      return ValueFault::negative_weight_ratio;
  }
}

// A trace's or a residue's words: the mole ratio found, and why it is doubted. A trace
// whose direct quotient is known differs from it; one without is below the solve's
// rounding level.
std::string doubt_words(const RowNote& note) {
  RatioTrust trust;
  trust.direct = note.value;
  trust.error_bound = note.bound;
  trust.doubt = note.kind == NoteKind::rounding_residue ? RatioDoubt::rounding_residue
                : std::isnan(note.value)               ? RatioDoubt::below_rounding_level
                                                       : RatioDoubt::differs_from_quotient;
  std::string doubt = ratio_doubt_words(trust);
  if (trust.doubt == RatioDoubt::differs_from_quotient) {
    doubt += "; the direct quotient gives " + shortest_digits(note.value);
  }
  return "component " + std::to_string(note.component) + ": mole ratio " +
         shortest_digits(note.quoted) + " (" + doubt + ")";
}

}  // namespace

std::string note_words(const RowNote& note, GivenRatio given) {
  switch (note.kind) {
    case NoteKind::trace:
    case NoteKind::rounding_residue:
      return doubt_words(note);
    case NoteKind::weight_ratios_sum_to_zero:
    case NoteKind::mole_ratios_sum_to_zero:
      return ratios_sum_to_zero_words(given.name, RatiosShown::in_result);
    default:
      return value_fault_words(fault_of(note.kind), note.component, shortest_digits(note.quoted),
                               given.name, RatiosShown::in_result);
  }
}

Note worded(const RowNote& note, GivenRatio given) {
  return {note.kind, note.component, note.value, note_words(note, given)};
}

std::string failure_words(Failure failure, std::int32_t step,
                          std::span<const std::int32_t> singular_components,
                          MolarMassSpan span) {
  switch (failure) {
    case Failure::zero_pivot:
      return zero_pivot_words(step, singular_components, span);
    case Failure::too_large:
      return std::string(too_large_words);
    default:
      return std::string(storage_refused_words);
  }
}

std::string note_message(const BatchConversion& batch, const RowNote& note) {
  return note_words(note, batch.of_mole_ratios ? given_mole_ratios : given_weight_ratios);
}

std::span<const std::int32_t> singular_components_of(const BatchConversion& batch,
                                                     const RowFailure& failure) {
  return std::span<const std::int32_t>(batch.singular_components)
      .subspan(failure.first_singular, failure.singular_count);
}

std::string failure_message(const BatchConversion& batch, const RowFailure& failure) {
  return failure_words(failure.failure, failure.zero_pivot_step,
                       singular_components_of(batch, failure),
                       {failure.smallest_molar_mass, failure.largest_molar_mass});
}

Failure count_refused(std::size_t count, std::string& message) {
  if (count == 0) {
    message = count_below_one_words(shortest_digits(0));
    return Failure::no_components;
  }
  if (count > static_cast<std::size_t>(max_components)) {
    message = too_many_components_words(count, max_components);
    return Failure::too_large;
  }
  return Failure::none;
}

Failure rows_refused(std::size_t count, std::size_t given, std::size_t first_result,
                     std::size_t second_result, const char* ratio_name, std::string& message) {
  if (count != 0 && given % count != 0) {
    const std::string one = std::string(ratio_name) + " is";
    const std::string many = std::string(ratio_name) + "s are";
    message = counted(given, one.c_str(), many.c_str()) + " not a whole number of rows of " +
              counted(count, "molar mass", "molar masses");
    return Failure::different_lengths;
  }
  if (first_result != given || second_result != given) {
    message = "the results take " + std::to_string(given) + " numbers each, not " +
              std::to_string(first_result) + " and " + std::to_string(second_result);
    return Failure::different_lengths;
  }
  return count_refused(count, message);
}

}  // namespace mixcal
