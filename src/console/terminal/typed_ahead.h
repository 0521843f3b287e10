#pragma once

// Input typed ahead on a terminal, discarded when the run ends on an input error.

namespace mixcal {

// When standard input is a terminal, discards what was typed or pasted ahead and not
// yet read, so that it does not reach the shell that gets the terminal back. Does
// nothing when standard input is a file or a pipe.
void discard_typed_ahead_input();

}  // namespace mixcal
