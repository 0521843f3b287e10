#pragma once

// The web page as the program's terminal. In the browser the program runs in a worker
// that gets each line only when the person sends it: before the reader takes a byte
// that standard input does not yet hold, it waits for the page, as a console program
// blocks on its terminal. The page is also told, as data, what it shows beside the
// console: how far a long solve is (it has no terminal line to rewrite), each note on
// standard error with the component it is about, and the table's rows. Elsewhere (the
// native programs, and the WebAssembly one under node, whose input is a file or a
// pipe) none of this does anything.

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace mixcal {

// Returns once `stream` has a byte to read or has reached its end, waiting for the
// page when it is standard input and the page has sent nothing more yet.
void wait_for_page_input(std::FILE* stream);

// Whether a page listens for the program's data: only then is it worth making.
bool page_listens();

// Tells the page that `work_done` (0 to 1) of the solve is done, and the words for it.
void tell_page_progress(double work_done, std::string_view words);

// Tells the page of a note on standard error about component `component` (from 1; 0
// for one on the whole run), which its row shows as `text`.
void tell_page_note(std::int32_t component, std::string_view text);

// Tells the page one JSON object of data (the table's rows).
void tell_page_data(std::string_view json);

}  // namespace mixcal
