#pragma once

// What a request passes over that likely means something else, reported back as
// warnings with the input concerned as typed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mixcal {

enum class InputWarningKind {
  ignored_values,        // values left on the line after the request had all of its own
  comma_between_digits,  // digits, a comma, then a plain digit string: "46,069", "1,000"
  values_at_enter,       // the line taken as the final Enter held values
  values_never_read,     // values followed the line taken as the final Enter
};

struct InputWarning {
  InputWarningKind kind = InputWarningKind::ignored_values;
  std::int64_t line_number = 0;
  std::string text;     // the input concerned as typed (its first bytes)
  int value_count = 0;  // comma_between_digits: how many values it was read as
};

// Input kept for a warning: enough to show the 40 bytes a message quotes and to tell
// that there was more.
constexpr std::size_t warning_text_length = 64;

// Appends to a warning's text what fits within warning_text_length.
inline void append_bounded(std::string& text, std::string_view more) {
  text.append(more.substr(0, warning_text_length - std::min(text.size(), warning_text_length)));
}

}  // namespace mixcal
