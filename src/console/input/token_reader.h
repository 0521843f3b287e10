#pragma once

// The tokens of free-form input: runs of characters between blanks, tabs, commas and
// line ends, read from a byte source.

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/input/byte_source.h"

namespace mixcal {

inline constexpr std::size_t max_token_length = 1000;

inline bool is_blank(int c) { return c == ' ' || c == '\t'; }
inline bool is_separator(int c) { return c == ',' || is_blank(c); }

struct Token {
  std::string text;            // at most max_token_length bytes
  bool too_long = false;       // the token went on past max_token_length bytes
  bool plain_digits = true;    // nothing but the digits 0-9
  bool ends_in_digit = false;  // its last byte is a digit
  int terminator = EOF;        // the character that ended it: a separator, a line end or EOF
  std::int64_t line = 0;       // the line it stands on
};

enum class LongToken { refuse, pass_over };

// Reads a token whose first character `c` has just been read, up to and including the
// character that ends it. Only the first max_token_length bytes are kept. A token to
// be refused when longer stops at the first byte beyond them; one passed over is read
// to its end, so that any line costs bounded memory.
Token read_token(InputSource& source, int c, LongToken long_token);

// Passes over blanks, commas and line ends up to the first character of a value, and
// returns it (EOF at the end of input). A comma with no value since the previous comma
// (or since the start of the request) is an empty value: returns ',' then.
// `skipped` tells whether anything was passed over.
int skip_separators(InputSource& source, bool& value_since_comma, bool& skipped);

}  // namespace mixcal
