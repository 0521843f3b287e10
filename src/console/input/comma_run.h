#pragma once

// The comma heuristic: tokens of one line joined by commas with nothing between, the
// first ending in a digit and the others plain digit strings, the last possibly three
// digits and a decimal point ("46,069", "1,000,000" or "12,345.678"), are most likely
// one number written with a decimal comma or thousands separators. The reader reads
// them as the rules say, as separate values, and warns.

#include <cstdint>
#include <string>
#include <vector>

#include "console/input/input_warning.h"
#include "console/input/token_reader.h"

namespace mixcal {

struct CommaRun {
  std::string text;  // as typed, its first bytes
  std::int64_t line = 0;
  int values = 0;  // tokens in the run; 0 when none is open
};

// Ends the run, with a warning where it joined two tokens or more.
void close_comma_run(CommaRun& run, std::vector<InputWarning>& warnings);

// Takes the line's next token. A run is open only while the previous token ended in a
// digit and a comma and nothing has been read since; a group with a decimal point ends
// it, since no further group can follow the point.
void follow_token(CommaRun& run, const Token& token, std::vector<InputWarning>& warnings);

}  // namespace mixcal
