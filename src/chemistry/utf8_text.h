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
  std::vector<TextChar> chars;  // blanks left out
  std::int32_t columns = 0;     // characters read, blanks included
  // The column of the first character that is not UTF-8 (a stray byte, or a sequence
  // cut short), where decoding stopped; 0 when the whole text decoded.
  std::int32_t invalid_column = 0;
};

// Whether `code` is a blank: a space or tab, or one of Unicode's other spaces within a
// line (no-break, thin, narrow no-break...).
bool is_blank(char32_t code);

// Decodes `text`, leaving blanks out of the characters.
DecodedText decode_utf8_without_blanks(std::string_view text);

}  // namespace mixcal
