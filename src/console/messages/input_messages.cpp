#include "console/messages/input_messages.h"

#include <cstring>

#include "text/quoted_excerpt.h"

namespace mixcal {

std::string describe_read_failure(const ReadOutcome& outcome, std::string_view expected) {
  const std::string where = "input line " + std::to_string(outcome.line_number) + ": ";
  const std::string wanted = "expected " + std::string(expected);
  switch (outcome.failure) {
    case ReadFailureKind::none:
      break;
    case ReadFailureKind::end_of_input:
      return "end of input: " + wanted;
    case ReadFailureKind::read_error:
      return "cannot read standard input (" + std::string(std::strerror(outcome.system_error)) +
             "): " + wanted;
    case ReadFailureKind::malformed:
      return where + wanted + ", found " + quoted_excerpt(outcome.found);
    case ReadFailureKind::out_of_range:
      return where + wanted + ", found " + quoted_excerpt(outcome.found) +
             ", which is out of range";
    case ReadFailureKind::empty_value:
      return where + wanted + ", found an empty value before a comma";
    case ReadFailureKind::too_long:
      return where + wanted + ", found " + quoted_excerpt(outcome.found) + ", longer than " +
             std::to_string(max_token_length) + " characters";
  }
  return where + wanted;
}

std::string describe_input_warning(const InputWarning& warning, std::string_view last_value) {
  const std::string where = "input line " + std::to_string(warning.line_number) + ": ";
  switch (warning.kind) {
    case InputWarningKind::ignored_values:
      return where + "ignored " + quoted_excerpt(warning.text) + " after " +
             std::string(last_value);
    case InputWarningKind::comma_between_digits:
      return where + quoted_excerpt(warning.text) + " was read as " +
             std::to_string(warning.value_count) +
             " values: a comma separates values (write decimals with a point, thousands "
             "without a separator)";
    case InputWarningKind::values_at_enter:
      return where + quoted_excerpt(warning.text) + " was taken as the Enter to exit, not as data";
    case InputWarningKind::values_never_read:
      return where + quoted_excerpt(warning.text) +
             " was not read: the run ended at an earlier line taken as the Enter to exit";
  }
  return where + quoted_excerpt(warning.text);
}

}  // namespace mixcal
