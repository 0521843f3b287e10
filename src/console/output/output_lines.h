#pragma once

// The kinds of line the program writes to standard output, each ending with a line
// end. (Its lines on standard error: terminal/diagnostic.h.)

#include <span>
#include <string_view>

#include "console/format/layout.h"

namespace mixcal {

// One blank, then `text` unchanged.
void write_free_form_line(std::string_view text);

// Nothing but the line end.
void write_empty_line();

// The items of `layout` filled with `values`, with no leading blank of its own.
void write_fixed_layout_line(const Layout& layout, std::span<const FieldValue> values);

}  // namespace mixcal
