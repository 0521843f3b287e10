#pragma once

// Text decoded from UTF-8 into characters, each with the column it stands in (counting
// characters, not bytes), for readers that say where something is.

#include <cstdint>
#include <string_view>
#include <vector>

namespace mixcal {

struct TextChar {
  char32_t code;
  std::int32_t column;     // from 1
  std::string_view bytes;  // its bytes in the text
};

struct DecodedText {
  std::vector<TextChar> chars;  // blanks and tabs left out
  std::int32_t columns = 0;     // characters read, blanks included
  // The column of the first character that is not UTF-8 (a stray byte, or a sequence
  // cut short), where decoding stopped; 0 when the whole text decoded.
  std::int32_t invalid_column = 0;
};

// Decodes `text`, leaving blanks and tabs out of the characters.
DecodedText decode_utf8_without_blanks(std::string_view text);

}  // namespace mixcal
