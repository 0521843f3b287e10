#include "text/json_text.h"

#include <cstdio>

namespace mixcal {

std::string json_string(std::string_view text, HighBytes high) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte == 0x7F || (byte > 0x7F && high == HighBytes::latin1)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace mixcal
