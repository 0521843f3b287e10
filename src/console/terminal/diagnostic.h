#pragma once

// The one writer of standard error: every line the program writes there is "mixcal: "
// and a message, and the prefix is written here only. A web page running the program
// is told each line as a note too, with the component it is about.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mixcal {

// "mixcal: <message>" as one line on standard error, flushed at once: a note on the
// whole run.
void write_diagnostic_line(std::string_view message);

// "mixcal: <heading><message>" likewise, a note on component `component` (from 1), of
// which the page shows `message` in that component's row.
void write_component_diagnostic_line(std::int32_t component, std::string_view heading,
                                     std::string_view message);

// "mixcal: <message>" written in place on a terminal: a carriage return first and no
// line end, with blanks covering what is left of a line of `shown_width` columns
// written before. Returns the columns the line takes now.
std::size_t rewrite_diagnostic_in_place(std::string_view message, std::size_t shown_width);

// Blanks out a line of `shown_width` columns written in place, leaving the cursor where
// it began.
void erase_diagnostic_in_place(std::size_t shown_width);

}  // namespace mixcal
