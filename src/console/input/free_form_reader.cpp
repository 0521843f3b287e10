#include "console/input/free_form_reader.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "text/number_syntax.h"
#include "console/terminal/web_page.h"

namespace mixcal {

namespace {

// Input kept for a warning: enough to show the 40 bytes a message quotes and to tell
// that there was more.
constexpr std::size_t warning_text_length = 64;

bool is_blank(int c) { return c == ' ' || c == '\t'; }

bool is_separator(int c) { return c == ',' || is_blank(c); }

bool ends_token(int c) { return c == EOF || c == '\n' || is_separator(c); }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int get_byte(InputSource& source) {
  if (source.pending_count > 0) {
    return source.pending[--source.pending_count];
  }
  wait_for_page_input(source.stream);
  return std::getc(source.stream);
}

void unget_byte(InputSource& source, int c) {
  if (c == EOF) {
    return;
  }
  if (source.pending_count == static_cast<int>(std::size(source.pending))) {
    std::abort();  // more given back than the reader ever reads ahead: a programming error
  }
  source.pending[source.pending_count++] = c;
}

// Files saved by some editors begin with the UTF-8 encoding of U+FEFF.
void skip_byte_order_mark(InputSource& source) {
  constexpr int mark[3] = {0xEF, 0xBB, 0xBF};
  int seen[3] = {};
  int count = 0;
  bool matched = true;
  while (matched && count < 3) {
    seen[count] = get_byte(source);
    matched = seen[count] == mark[count];
    ++count;
  }
  if (matched) {
    return;
  }
  for (int i = count; i-- > 0;) {
    unget_byte(source, seen[i]);
  }
}

// The next character, with a carriage return that ends a line (or the input) folded
// into that end. The line count moves as a line end is read, so that it always names
// the line of the next character.
int read_char(InputSource& source) {
  if (source.at_start) {
    source.at_start = false;
    skip_byte_order_mark(source);
  }
  int c = get_byte(source);
  if (c == '\r') {
    const int following = get_byte(source);
    if (following == '\n' || following == EOF) {
      c = following;
    } else {
      unget_byte(source, following);
    }
  }
  if (c == '\n') {
    ++source.line_number;
  }
  return c;
}

void append_bounded(std::string& text, std::string_view more) {
  text.append(more.substr(0, warning_text_length - std::min(text.size(), warning_text_length)));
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

struct Token {
  std::string text;            // at most max_token_length bytes
  bool too_long = false;       // the token went on past max_token_length bytes
  bool plain_digits = true;    // nothing but the digits 0-9
  bool ends_in_digit = false;  // its last byte is a digit
  int terminator = EOF;        // the character that ended it: a separator, a line end or EOF
  std::int64_t line = 0;       // the line it stands on
};

// Three digits and a decimal point: the last group of a number such as "1,000.5" whose
// thousands were separated by commas.
bool is_group_then_point(const Token& token) {
  const std::string& t = token.text;
  return t.size() >= 4 && is_digit(t[0]) && is_digit(t[1]) && is_digit(t[2]) && t[3] == '.';
}

enum class LongToken { refuse, pass_over };

// Reads a token whose first character `c` has just been read, up to and including the
// character that ends it. Only the first max_token_length bytes are kept. A token to
// be refused when longer stops at the first byte beyond them; one passed over is read
// to its end, so that any line costs bounded memory.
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
      if (long_token == LongToken::refuse) {
        return token;
      }
    }
    c = read_char(source);
  }
  token.terminator = c;
  return token;
}

// Passes over blanks, commas and line ends up to the first character of a value, and
// returns it (EOF at the end of input). A comma with no value since the previous comma
// (or since the start of the request) is an empty value: returns ',' then.
// `skipped` tells whether anything was passed over.
int skip_separators(InputSource& source, bool& value_since_comma, bool& skipped) {
  skipped = false;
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
    skipped = true;
  }
}

// Tokens of one line joined by commas with nothing between, the first ending in a
// digit and the others plain digit strings, the last possibly three digits and a
// decimal point: "46,069", "1,000,000" or "12,345.678", most likely one number written
// with a decimal comma or thousands separators.
struct CommaRun {
  std::string text;  // as typed, its first bytes
  std::int64_t line = 0;
  int values = 0;  // tokens in the run; 0 when none is open
};

void close_comma_run(CommaRun& run, std::vector<InputWarning>& warnings) {
  if (run.values >= 2) {
    warnings.push_back({InputWarningKind::comma_between_digits, run.line, run.text, run.values});
  }
  run = {};
}

// Takes the line's next token. A run is open only while the previous token ended in a
// digit and a comma and nothing has been read since; a group with a decimal point ends
// it, since no further group can follow the point.
void follow_token(CommaRun& run, const Token& token, std::vector<InputWarning>& warnings) {
  const bool group_then_point = is_group_then_point(token);
  const bool continues_run = run.values > 0 && (token.plain_digits || group_then_point);
  if (continues_run) {
    append_bounded(run.text, ",");
    append_bounded(run.text, token.text);
    ++run.values;
  } else {
    close_comma_run(run, warnings);
    append_bounded(run.text, token.text);
    run.line = token.line;
    run.values = 1;
  }
  const bool ends_run = continues_run && group_then_point;
  if (token.terminator != ',' || !token.ends_in_digit || ends_run) {
    close_comma_run(run, warnings);
  }
}

// Reads the rest of the current line, its line end included, and returns the values
// found there as typed (from the first to the end of the last, its first bytes).
std::string scan_rest_of_line(InputSource& source, CommaRun& run,
                              std::vector<InputWarning>& warnings) {
  std::string values;
  std::string separators;  // since the last token
  while (true) {
    const int c = read_char(source);
    if (c == '\n' || c == EOF) {
      close_comma_run(run, warnings);
      return values;
    }
    if (is_separator(c)) {
      close_comma_run(run, warnings);
      const char separator = static_cast<char>(c);
      append_bounded(separators, std::string_view(&separator, 1));
      continue;
    }
    const Token token = read_token(source, c, LongToken::pass_over);
    follow_token(run, token, warnings);
    if (!values.empty()) {
      append_bounded(values, separators);
    }
    append_bounded(values, token.text);
    separators.clear();
    if (token.terminator == '\n' || token.terminator == EOF) {
      return values;
    }
    const char terminator = static_cast<char>(token.terminator);
    append_bounded(separators, std::string_view(&terminator, 1));
  }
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

// The final Enter: any one line, which should hold no values.
ReadOutcome read_enter(InputSource& source) {
  const std::int64_t line = source.line_number;
  const int first = read_char(source);
  if (first == EOF) {
    return end_of_stream(source, 0);
  }
  ReadOutcome outcome;
  if (first == '\n') {
    return outcome;
  }
  unget_byte(source, first);
  CommaRun run;
  std::vector<InputWarning> commas;  // the line as a whole is what is reported
  std::string values = scan_rest_of_line(source, run, commas);
  if (!values.empty()) {
    outcome.warnings.push_back({InputWarningKind::values_at_enter, line, std::move(values), 0});
  }
  return outcome;
}

}  // namespace

ReadOutcome read_request(InputSource& source, std::span<const FreeFormTarget> targets) {
  if (targets.empty()) {
    return read_enter(source);
  }

  std::vector<InputWarning> warnings;
  std::vector<ValueText> values;
  const auto with_warnings = [&warnings, &values](ReadOutcome&& outcome) {
    outcome.warnings = std::move(warnings);
    outcome.values = std::move(values);
    return std::move(outcome);
  };
  CommaRun run;
  bool value_since_comma = false;
  for (std::size_t index = 0; index < targets.size(); ++index) {
    bool skipped = false;
    const int first = skip_separators(source, value_since_comma, skipped);
    if (skipped) {
      close_comma_run(run, warnings);
    }
    if (first == EOF) {
      return with_warnings(end_of_stream(source, index));
    }
    if (first == ',') {
      return with_warnings(failure_at(ReadFailureKind::empty_value, index, source.line_number));
    }
    Token token = read_token(source, first, LongToken::refuse);
    if (token.too_long) {
      return with_warnings(token_failure(ReadFailureKind::too_long, index, std::move(token)));
    }
    if (token.terminator == EOF && std::ferror(source.stream) != 0) {
      return with_warnings(end_of_stream(source, index));
    }
    const TokenVerdict verdict = store(targets[index], token.text);
    if (verdict != TokenVerdict::ok) {
      return with_warnings(token_failure(verdict == TokenVerdict::malformed
                                             ? ReadFailureKind::malformed
                                             : ReadFailureKind::out_of_range,
                                         index, std::move(token)));
    }
    follow_token(run, token, warnings);
    value_since_comma = token.terminator != ',';
    values.push_back({token.line, token.text});
    const bool last = index + 1 == targets.size();
    if (last && token.terminator != '\n' && token.terminator != EOF) {
      std::string ignored = scan_rest_of_line(source, run, warnings);
      if (!ignored.empty()) {
        warnings.push_back({InputWarningKind::ignored_values, token.line, std::move(ignored), 0});
      }
    }
  }
  return with_warnings({});
}

std::optional<InputWarning> find_values_never_read(InputSource& source, std::size_t readable) {
  // Bytes given back are already read; the budget counts only those still to be read.
  const auto next = [&source, &readable]() -> int {
    if (source.pending_count > 0) {
      return source.pending[--source.pending_count];
    }
    if (readable == 0) {
      return EOF;
    }
    --readable;
    return std::getc(source.stream);
  };
  std::int64_t line = source.line_number;
  int c = next();
  while (c == '\n' || c == '\r' || is_separator(c)) {
    if (c == '\n') {
      ++line;
    }
    c = next();
  }
  if (c == EOF) {
    return std::nullopt;
  }
  std::string text;
  while (c != EOF && c != '\n' && text.size() < warning_text_length) {
    text += static_cast<char>(c);
    c = next();
  }
  while (!text.empty() && (text.back() == '\r' || is_separator(text.back()))) {
    text.pop_back();
  }
  return InputWarning{InputWarningKind::values_never_read, line, std::move(text), 0};
}

}  // namespace mixcal
