#pragma once

// What the program does to the terminal it may be reading from or writing to.

namespace mixcal {

// When standard input is a terminal, discards what was typed or pasted ahead and not
// yet read, so that it does not reach the shell that gets the terminal back. Does
// nothing when standard input is a file or a pipe.
void discard_typed_ahead_input();

// Whether standard error is a terminal, where a line may be rewritten in place.
bool standard_error_is_terminal();

}  // namespace mixcal
