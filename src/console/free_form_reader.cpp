#include "console/free_form_reader.h"

#include <cerrno>

#include "console/number_syntax.h"

namespace mixcal {

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t'; }

bool ends_token(int c) { return c == EOF || c == '\n' || c == ',' || is_blank(c); }

// The next character, with a carriage return that ends a line (or the input) folded
// into that end. The line count moves as a line end is read, so that it always names
// the line of the next character.
int read_char(InputSource& source) {
  int c = std::getc(source.stream);
  if (c == '\r') {
    const int following = std::getc(source.stream);
    if (following == '\n' || following == EOF) {
      c = following;
    } else {
      std::ungetc(following, source.stream);
    }
  }
  if (c == '\n') {
    ++source.line_number;
  }
  return c;
}

ReadOutcome failure_at(ReadFailureKind kind, std::size_t target, std::int64_t line) {
  ReadOutcome outcome;
  outcome.failure = kind;
  outcome.target_index = target;
  outcome.line_number = line;
  return outcome;
}

// The failure for a character read of EOF: end of input or a stream error.
ReadOutcome end_of_stream(const InputSource& source, std::size_t target) {
  if (std::ferror(source.stream) != 0) {
    ReadOutcome outcome = failure_at(ReadFailureKind::read_error, target, source.line_number);
    outcome.system_error = errno;
    return outcome;
  }
  return failure_at(ReadFailureKind::end_of_input, target, source.line_number);
}

// Reads the rest of the current line, its line end included; returns '\n' or EOF.
int consume_line(InputSource& source) {
  int c = 0;
  do {
    c = read_char(source);
  } while (c != '\n' && c != EOF);
  return c;
}

// Passes over blanks, commas and line ends up to the first character of a value, and
// returns it (EOF at the end of input). A comma with no value since the previous comma
// (or since the start of the request) is an empty value: returns ',' then.
int skip_separators(InputSource& source, bool& value_since_comma) {
  while (true) {
    const int c = read_char(source);
    if (c == ',') {
      if (!value_since_comma) {
        return c;
      }
      value_since_comma = false;
    } else if (!is_blank(c) && c != '\n') {
      return c;
    }
  }
}

struct Token {
  std::string text;       // at most max_token_length bytes
  bool too_long = false;  // the token went on past max_token_length bytes
  int terminator = EOF;   // the character that ended it: a separator, a line end or EOF
  std::int64_t line = 0;  // the line it stands on
};

// Reads a token whose first character `c` has just been read, up to and including
// the character that ends it. Only the first max_token_length bytes are kept; reading
// stops at the first byte beyond them, so a token of any length costs bounded memory.
Token read_token(InputSource& source, int c) {
  Token token;
  token.line = source.line_number;
  while (!ends_token(c)) {
    if (token.text.size() == max_token_length) {
      token.too_long = true;
      return token;
    }
    token.text += static_cast<char>(c);
    c = read_char(source);
  }
  token.terminator = c;
  return token;
}

TokenVerdict store(const FreeFormTarget& target, const std::string& token) {
  if (auto* const* integer = std::get_if<std::int32_t*>(&target)) {
    return parse_integer_token(token, **integer);
  }
  return parse_real_token(token, *std::get<double*>(target));
}

ReadOutcome token_failure(ReadFailureKind kind, std::size_t target, Token&& token) {
  ReadOutcome outcome = failure_at(kind, target, token.line);
  outcome.found = std::move(token.text);
  return outcome;
}

}  // namespace

ReadOutcome read_request(InputSource& source, std::span<const FreeFormTarget> targets) {
  if (targets.empty()) {
    const int first = read_char(source);
    if (first == EOF) {
      return end_of_stream(source, 0);
    }
    if (first != '\n') {
      consume_line(source);
    }
    return {};
  }

  bool value_since_comma = false;
  for (std::size_t index = 0; index < targets.size(); ++index) {
    const int first = skip_separators(source, value_since_comma);
    if (first == EOF) {
      return end_of_stream(source, index);
    }
    if (first == ',') {
      return failure_at(ReadFailureKind::empty_value, index, source.line_number);
    }
    Token token = read_token(source, first);
    if (token.too_long) {
      return token_failure(ReadFailureKind::too_long, index, std::move(token));
    }
    if (token.terminator == EOF && std::ferror(source.stream) != 0) {
      return end_of_stream(source, index);
    }
    const TokenVerdict verdict = store(targets[index], token.text);
    if (verdict != TokenVerdict::ok) {
      return token_failure(verdict == TokenVerdict::malformed ? ReadFailureKind::malformed
                                                              : ReadFailureKind::out_of_range,
                           index, std::move(token));
    }
    value_since_comma = token.terminator != ',';
    const bool last = index + 1 == targets.size();
    if (last && token.terminator != '\n' && token.terminator != EOF) {
      consume_line(source);
    }
  }
  return {};
}

}  // namespace mixcal
