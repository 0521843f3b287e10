#include "console/output/output_lines.h"

#include <cstdio>
#include <string>

namespace mixcal {

namespace {

void write_line(std::string_view text) {
  if (!text.empty()) {  // an empty view may hold a null pointer, which fwrite must not get
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fputc('\n', stdout);
}

}  // namespace

void write_free_form_line(std::string_view text) {
  std::fputc(' ', stdout);
  write_line(text);
}

void write_empty_line() { write_line({}); }

void write_fixed_layout_line(const Layout& layout, std::span<const FieldValue> values) {
  write_line(format_layout(layout, values));
}

}  // namespace mixcal
