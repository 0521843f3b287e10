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

}  // namespace mixcal
