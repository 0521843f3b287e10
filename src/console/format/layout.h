#pragma once

// Fixed layouts, kept as text in the notation "(5X,I2,9X,F6.4)": items separated by
// commas inside parentheses, where nX is n blanks, Iw an integer in w columns, Fw.d a
// real with d decimals in w columns, A a text value as it stands, and text between
// apostrophes is written literally ('' stands for one apostrophe). Letters may be
// upper or lower case.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mixcal {

enum class LayoutItemKind { blanks, literal, integer, fixed, text };

struct LayoutItem {
  LayoutItemKind kind = LayoutItemKind::blanks;
  int width = 0;        // columns of blanks, integer and fixed items
  int digits = 0;       // decimals of a fixed item
  std::string literal;  // text of a literal item
};

struct Layout {
  std::vector<LayoutItem> items;
};

// A value for one integer, fixed or text item of a layout.
using FieldValue = std::variant<std::int32_t, double, std::string_view>;

// A layout read from its notation, or the rule its text breaks.
struct ParsedLayout {
  Layout layout;
  std::string error;  // empty for a well-formed layout, e.g. "column 2: F needs fewer
                      // decimals than its width"
};

// Parses the layout notation.
ParsedLayout parse_layout(std::string_view text);

// Parses one of the program's own layouts; a malformed one is a programming error and
// aborts.
Layout program_layout(std::string_view text);

// The line a layout writes for `values`, without the line end. The values go to the
// integer (I), fixed (F) and text (A) items in order and must match them in number
// and kind; a mismatch is a programming error and aborts.
std::string format_layout(const Layout& layout, std::span<const FieldValue> values);

}  // namespace mixcal
