#include "chemistry/utf8_text.h"

#include <cstddef>

namespace mixcal {

namespace {

// The length of the sequence that `lead` begins, or 0 for a byte that begins none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if ((lead >> 5) == 6) {
    return 2;
  }
  if ((lead >> 4) == 14) {
    return 3;
  }
  return (lead >> 3) == 30 ? 4 : 0;
}

}  // namespace

DecodedText decode_utf8_without_blanks(std::string_view text) {
  DecodedText decoded;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = sequence_length(lead);
    ++decoded.columns;
    if (length == 0 || i + length > text.size()) {
      decoded.invalid_column = decoded.columns;
      return decoded;
    }
    auto code = static_cast<char32_t>(length == 1 ? lead : lead & (0x7Fu >> length));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) {
        decoded.invalid_column = decoded.columns;
        return decoded;
      }
      code = (code << 6) | static_cast<char32_t>(next & 0x3Fu);
    }
    if (code != ' ' && code != '\t') {
      decoded.chars.push_back({code, decoded.columns, text.substr(i, length)});
    }
    i += length;
  }
  return decoded;
}

}  // namespace mixcal
