#pragma once

// The library's notes and stops: the wording layer's words, quoted as the library
// quotes values (in shortest digits), with the kind each note carries as data.

#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/value_faults.h"
#include "mixcal/mixcal.h"

namespace mixcal {

// The ratios a conversion is given: their name, and the kind of the note on a negative
// one.
struct GivenRatio {
  const char* name;
  NoteKind negative;
};
inline constexpr GivenRatio given_weight_ratios{"weight ratio", NoteKind::negative_weight_ratio};
inline constexpr GivenRatio given_mole_ratios{"mole ratio", NoteKind::negative_mole_ratio};

// The note on `fault` of component `component`, whose molar mass and given ratio are
// those given.
Note value_note(ValueFault fault, std::int32_t component, double molar_mass, double ratio,
                GivenRatio given);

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
