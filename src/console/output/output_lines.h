#pragma once

// The four kinds of line the program writes to standard output, and the one kind it
// writes to standard error. Each ends with a line end.

#include <span>
#include <string_view>

#include "console/format/layout.h"

namespace mixcal {

// One blank, then `text` unchanged.
void write_free_form_line(std::string_view text);

// Nothing but the line end.
void write_empty_line();

// `text` unchanged, with no leading blank.
void write_plain_line(std::string_view text);

// The items of `layout` filled with `values`, with no leading blank of its own.
void write_fixed_layout_line(const Layout& layout, std::span<const FieldValue> values);

// "mixcal: " and `message` as one line on standard error, written at once.
void write_diagnostic_line(std::string_view message);

}  // namespace mixcal
