#pragma once

// The library's notes and stops: made as data, and worded with the wording layer's
// words, quoted as the library quotes values (in shortest digits), when they are read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "conversion/singular_system.h"
#include "conversion/value_faults.h"
#include "mixcal/mixcal.h"

namespace mixcal {

// The ratios a conversion is given: their name, and the kinds of the notes on a
// negative one and on a sum of zero.
struct GivenRatio {
  const char* name;
  NoteKind negative;
  NoteKind sum_to_zero;
};
inline constexpr GivenRatio given_weight_ratios{"weight ratio", NoteKind::negative_weight_ratio,
                                                NoteKind::weight_ratios_sum_to_zero};
inline constexpr GivenRatio given_mole_ratios{"mole ratio", NoteKind::negative_mole_ratio,
                                              NoteKind::mole_ratios_sum_to_zero};

// The note on `fault` of component `component`, whose molar mass and given ratio are
// those given, as data (row 0).
RowNote value_note(ValueFault fault, std::int32_t component, double molar_mass, double ratio,
                   GivenRatio given);

// The note that the given ratios sum to zero, as data (row 0).
RowNote sum_to_zero_note(GivenRatio given);

// A note's words; `given` names the ratios its conversion was given.
std::string note_words(const RowNote& note, GivenRatio given);

// A note with its words, as a single call returns it.
Note worded(const RowNote& note, GivenRatio given);

// A stop's words: a zero pivot's on `step`, with the components whose input made the
// system singular and, for all-positive input, how far its molar masses spread.
std::string failure_words(Failure failure, std::int32_t step,
                          std::span<const std::int32_t> singular_components,
                          MolarMassSpan span);

// A result that stopped: `failure`, its words, and nothing else.
template <typename Result>
Result stopped(Failure failure, std::string&& message) {
  Result result;
  result.failure = failure;
  result.message = std::move(message);
  return result;
}

// Why `count` components cannot be converted (none, or more than max_components), with
// `message` set; Failure::none when they can.
Failure count_refused(std::size_t count, std::string& message);

// Why rows of `given` ratios of `count` components (row-major), with results of
// `first_result` and `second_result` numbers, cannot be converted (not whole rows,
// results of another size, or the count refused), with `message` set; Failure::none
// when they can.
Failure rows_refused(std::size_t count, std::size_t given, std::size_t first_result,
                     std::size_t second_result, const char* ratio_name, std::string& message);

}  // namespace mixcal
