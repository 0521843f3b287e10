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

bool is_blank(char32_t code) {
  // Spaces, tabs, and the spaces text pasted from documents carries: no-break (U+00A0),
  // the fixed-width spaces U+2000 to U+200A (thin and hair among them), narrow no-break
  // (U+202F) and medium mathematical (U+205F).
  return code == ' ' || code == '\t' || code == 0x00A0 || (code >= 0x2000 && code <= 0x200A) ||
         code == 0x202F || code == 0x205F;
}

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
    // An overlong form ("\xC0\xB7" for "7"), a surrogate or a code beyond Unicode's is
    // not UTF-8: taking it for the character it spells would let bytes pass for digits.
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      decoded.invalid_column = decoded.columns;
      return decoded;
    }
    if (!is_blank(code)) {
      decoded.chars.push_back({code, decoded.columns, text.substr(i, length)});
    }
    i += length;
  }
  return decoded;
}

}  // namespace mixcal
