/*
 * Reads the values of one request in order, storing them through its targets, and stops at the
 * first failure. Separators are skipped, a token is read together with its terminator, checked,
 * stored and then handed to the comma run. That run carries on into the scan of the line's
 * remainder, so a number split by commas is noticed even when the request already has its values.
 * A request without targets takes one line instead. find_values_never_read belongs after the last
 * request, since it caps what the source may still deliver.
 */
#include "console/input/free_form_reader.h"

#include <cerrno>

#include "console/input/comma_run.h"
#include "text/number_syntax.h"

namespace mixcal {

namespace {

ReadOutcome failure_at(ReadFailureKind kind, std::size_t target, std::int64_t line) {
  ReadOutcome outcome;
  outcome.failure = kind;
  outcome.target_index = target;
  outcome.line_number = line;
  return outcome;
}

// The failure for a character read of EOF: end of input or a stream error.
ReadOutcome end_of_stream(const InputSource& source, std::size_t target) {
  if (read_failed(source)) {
    ReadOutcome outcome = failure_at(ReadFailureKind::read_error, target, source.line_number);
    outcome.system_error = errno;
    return outcome;
  }
  return failure_at(ReadFailureKind::end_of_input, target, source.line_number);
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
    // Separators wait until another token follows, so trailing ones stay out of the result: "7 , 8
    // " gives "7 , 8".
    if (!values.empty()) {
      append_bounded(values, separators);
    }
    append_bounded(values, token.text);
    separators.clear();
    // The token has already consumed the line end, so reading on would eat into the next line.
    // follow_token has closed the run by now.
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
  // The token's own line is used because a line end read as its terminator has already moved the
  // source's count on.
  ReadOutcome outcome = failure_at(kind, target, token.line);
  outcome.found = std::move(token.text);
  return outcome;
}

// The final Enter: any one line, which should hold no values.
ReadOutcome read_enter(InputSource& source) {
  // Taken before reading, since a line end would advance the count.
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
  // Moves both lists out, so it may serve only the return that ends the request.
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
    // Anything skipped between two tokens breaks the run: "46, 069" draws no comma warning,
    // "46,069" does.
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
    // A token cut short by a read error could still parse, as 12 out of 123, so this check comes
    // before storing. A plain end of input is an acceptable terminator.
    if (token.terminator == EOF && read_failed(source)) {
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
    // After "5," a further comma marks an empty value; after "5 " one comma may still come.
    value_since_comma = token.terminator != ',';
    values.push_back({token.line, token.text});
    const bool last = index + 1 == targets.size();
    if (last && token.terminator != '\n' && token.terminator != EOF) {
      // With a single integer target, "46,069" stores 46; the shared run then adds the comma
      // warning, and 069 is reported as ignored after it.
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
  source.readable = readable;
  int c = read_char(source);
  // A carriage return here stands alone (one before a line end is folded into it).
  while (c == '\n' || c == '\r' || is_separator(c)) {
    c = read_char(source);
  }
  if (c == EOF) {
    return std::nullopt;
  }
  // Taken while the count still names this line; reading its line end would move it.
  const std::int64_t line = source.line_number;
  std::string text;
  while (c != EOF && c != '\n' && text.size() < warning_text_length) {
    text += static_cast<char>(c);
    c = read_char(source);
  }
  // This cannot empty the text, whose first character is neither a separator nor a carriage
  // return.
  while (!text.empty() && (text.back() == '\r' || is_separator(text.back()))) {
    text.pop_back();
  }
  return InputWarning{InputWarningKind::values_never_read, line, std::move(text), 0};
}

}  // namespace mixcal
