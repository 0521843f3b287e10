/*
 * Follows tokens joined by bare commas and warns once for a run of two or more. follow_token
 * extends or restarts the run its caller keeps and closes it as soon as no further token could
 * join, while close_comma_run reports and resets it.
 */
#include "console/input/comma_run.h"

namespace mixcal {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Three digits and a decimal point: the last group of a number such as "1,000.5" whose
// thousands were separated by commas.
bool is_group_then_point(const Token& token) {
  const std::string& t = token.text;
  return t.size() >= 4 && is_digit(t[0]) && is_digit(t[1]) && is_digit(t[2]) && t[3] == '.';
}

}  // namespace

void close_comma_run(CommaRun& run, std::vector<InputWarning>& warnings) {
  if (run.values >= 2) {
    warnings.push_back({InputWarningKind::comma_between_digits, run.line, run.text, run.values});
  }
  run = {};
}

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
  // A group with a point ends only a run it continued: 000.5 closes 1,000.5 at two values, while a
  // leading 123.5 may still start a run.
  const bool ends_run = continues_run && group_then_point;
  if (token.terminator != ',' || !token.ends_in_digit || ends_run) {
    close_comma_run(run, warnings);
  }
}

}  // namespace mixcal
