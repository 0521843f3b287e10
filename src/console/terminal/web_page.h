#pragma once

// The web page as the program's terminal. In the browser the program runs in a worker
// that gets each line only when the person sends it: before the reader takes a byte
// that standard input does not yet hold, it waits for the page, as a console program
// blocks on its terminal; and the page is told how far a long solve is, since it has
// no terminal line to rewrite. Elsewhere (the native programs, and the WebAssembly one
// under node, whose input is a file or a pipe) both do nothing.

#include <cstdio>

namespace mixcal {

// Returns once `stream` has a byte to read or has reached its end, waiting for the
// page when it is standard input and the page has sent nothing more yet.
void wait_for_page_input(std::FILE* stream);

// Tells the page that `work_done` (0 to 1) of a solve of `equations` is done.
void tell_page_progress(int equations, double work_done);

}  // namespace mixcal
