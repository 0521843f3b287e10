#include "text/quoted_excerpt.h"

#include <cstdio>

namespace mixcal {

namespace {

constexpr std::size_t excerpt_length = 40;

}  // namespace

std::string quoted_excerpt(std::string_view text) {
  std::string shown = "\"";
  for (std::size_t i = 0; i < text.size() && i < excerpt_length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      shown += '\\';
      shown += static_cast<char>(byte);
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  if (text.size() > excerpt_length) {
    shown += "...";
  }
  shown += '"';
  return shown;
}

}  // namespace mixcal
