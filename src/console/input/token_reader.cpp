/*
 * Splits free-form input into tokens one character at a time: skip_separators finds a value's
 * first character, and read_token collects from there up to the terminator.
 */
#include "console/input/token_reader.h"

namespace mixcal {

namespace {

bool ends_token(int c) { return c == EOF || c == '\n' || is_separator(c); }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

Token read_token(InputSource& source, int c, LongToken long_token) {
  Token token;
  token.line = source.line_number;
  while (!ends_token(c)) {
    token.plain_digits = token.plain_digits && is_digit(c);
    token.ends_in_digit = is_digit(c);
    if (token.text.size() < max_token_length) {
      token.text += static_cast<char>(c);
    } else {
      token.too_long = true;
      // This return leaves terminator at EOF though the input has not ended, so too_long has to be
      // checked first.
      if (long_token == LongToken::refuse) {
        return token;
      }
    }
    c = read_char(source);
  }
  token.terminator = c;
  return token;
}

int skip_separators(InputSource& source, bool& value_since_comma, bool& skipped) {
  skipped = false;
  while (true) {
    const int c = read_char(source);
    if (c == ',') {
      // With the flag set by the 1 in "1,,2", the first comma clears it and the second is
      // returned; only the caller sets it again.
      if (!value_since_comma) {
        return c;
      }
      value_since_comma = false;
    } else if (!is_blank(c) && c != '\n') {
      return c;
    }
    skipped = true;
  }
}

}  // namespace mixcal
