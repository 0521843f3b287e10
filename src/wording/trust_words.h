#pragma once

// What a mole ratio of the solve cannot be trusted for, in words: the phrase each front
// end sets beside the ratio it shows (the console in a note on its table, the library
// in a note on its result).

#include <string>

#include "conversion/mole_ratio_trust.h"

namespace mixcal {

// The doubt on one mole ratio, e.g. "the solve computes it only to within 2e-17",
// "below the solve's rounding error of about 1e-16", "a rounding residue: with a weight
// ratio of 0 it is exactly 0"; empty for RatioDoubt::none. The sizes are `trust`'s
// error bound, in one digit.
std::string ratio_doubt_words(const RatioTrust& trust);

}  // namespace mixcal
