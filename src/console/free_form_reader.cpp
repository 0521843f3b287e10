#include "console/free_form_reader.h"

#include <cerrno>

#include "console/number_syntax.h"

namespace mixcal {

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// The next character, with a carriage return that ends a line folded into the line end.
int next_char(InputSource& source) {
  const int c = std::getc(source.stream);
  if (c != '\r') {
    return c;
  }
  const int following = std::getc(source.stream);
  if (following == '\n' || following == EOF) {
    return following;
  }
  std::ungetc(following, source.stream);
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

// Discards the rest of the current line, line end included.
void discard_line(InputSource& source) {
  int c = 0;
  do {
    c = next_char(source);
  } while (c != '\n' && c != EOF);
  if (c == '\n') {
    ++source.line_number;
  }
}

TokenVerdict store(const FreeFormTarget& target, const std::string& token) {
  if (auto* const* integer = std::get_if<std::int32_t*>(&target)) {
    return parse_integer_token(token, **integer);
  }
  return parse_real_token(token, *std::get<double*>(target));
}

}  // namespace

ReadOutcome read_request(InputSource& source, std::span<const FreeFormTarget> targets) {
  if (targets.empty()) {
    const int c = next_char(source);
    if (c == EOF) {
      return end_of_stream(source, 0);
    }
    if (c == '\n') {
      ++source.line_number;
    } else {
      discard_line(source);
    }
    return {};
  }

  std::size_t index = 0;
  bool value_since_comma = false;  // a comma with no value before it is an empty value
  while (true) {
    int c = next_char(source);
    if (c == EOF) {
      return end_of_stream(source, index);
    }
    if (is_blank(c)) {
      continue;
    }
    if (c == '\n') {
      ++source.line_number;
      continue;
    }
    if (c == ',') {
      if (!value_since_comma) {
        return failure_at(ReadFailureKind::empty_value, index, source.line_number);
      }
      value_since_comma = false;
      continue;
    }

    // A token runs to the next separator. Only its first max_token_length bytes are
    // kept, so a line of any length is read in bounded memory.
    const std::int64_t token_line = source.line_number;
    std::string token;
    while (c != EOF && c != '\n' && c != ',' && !is_blank(c)) {
      if (token.size() == max_token_length) {
        ReadOutcome outcome = failure_at(ReadFailureKind::too_long, index, token_line);
        outcome.found = std::move(token);
        return outcome;
      }
      token += static_cast<char>(c);
      c = next_char(source);
    }
    if (c == EOF && std::ferror(source.stream) != 0) {
      return end_of_stream(source, index);
    }
    const TokenVerdict verdict = store(targets[index], token);
    if (verdict != TokenVerdict::ok) {
      ReadOutcome outcome =
          failure_at(verdict == TokenVerdict::malformed ? ReadFailureKind::malformed
                                                        : ReadFailureKind::out_of_range,
                     index, token_line);
      outcome.found = std::move(token);
      return outcome;
    }
    ++index;
    value_since_comma = c != ',';
    if (c == '\n') {
      ++source.line_number;
    }
    if (index == targets.size()) {
      if (c != '\n' && c != EOF) {
        discard_line(source);
      }
      return {};
    }
  }
}

}  // namespace mixcal
