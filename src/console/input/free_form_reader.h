#pragma once

// Free-form reading of values from a stream of console lines.
//
// A request starts at the beginning of a fresh line. Values are separated by blanks,
// tabs, commas or line ends; lines that hold no value are passed over while values are
// still needed, and a request goes on to following lines until it has all its values.
// Once the last value is read, the rest of its line is discarded. A request with no
// targets reads and discards exactly one line. A carriage return before a line end (or
// before the end of input) is ignored, a last line without a line end still counts,
// and a UTF-8 byte-order mark at the very start of the input is skipped. A last line
// holding nothing but a carriage return is no line.
//
// What a request passes over is reported back as warnings, for input that is read as
// the rules say but is likely to mean something else: values left on a line once the
// request has its values, a number written with a decimal comma or thousands
// separators ("46,069" and "1,000.5" are read as two values), values on the line taken
// as the final Enter, and values after that line that the run never reads.
//
// Anything else is refused rather than guessed at: an empty value between two commas
// (or a comma before the first value), a token that does not follow the number grammar
// (repeat counts, '/', quotes, "inf", "nan", a decimal point in an integer), a number out
// of range, or a token longer than max_token_length.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "console/input/byte_source.h"
#include "console/input/input_warning.h"
#include "console/input/token_reader.h"

namespace mixcal {

// Where one value of a request goes: an integer or a real destination.
using FreeFormTarget = std::variant<std::int32_t*, double*>;

enum class ReadFailureKind {
  none,
  end_of_input,
  read_error,    // the stream reported an error; `system_error` holds errno
  malformed,     // a token that is not the number its target needs
  out_of_range,  // a well-formed number that its target cannot hold
  empty_value,   // nothing before a comma
  too_long,      // a token longer than max_token_length
};

// One value of a request as it was typed, for messages that quote it.
struct ValueText {
  std::int64_t line_number = 0;
  std::string text;  // at most max_token_length bytes
};

struct ReadOutcome {
  ReadFailureKind failure = ReadFailureKind::none;
  std::size_t target_index = 0;  // the target that was being read
  std::int64_t line_number = 0;  // line of the offending text
  std::string found;             // the offending token (at most max_token_length bytes)
  int system_error = 0;
  std::vector<InputWarning> warnings;  // in the order the input showed them
  std::vector<ValueText> values;       // the values stored, one per target read
};

// Reads one request into `targets`, in order. Destinations before the failing one may
// have been written when the outcome is a failure.
ReadOutcome read_request(InputSource& source, std::span<const FreeFormTarget> targets);

// Looks past the last request, reading at most `readable` more bytes (those that can
// be read without waiting), for the first line that holds a value; the source then
// reads as ended. Returns a
// values_never_read warning quoting that line from its first value, or nothing when
// only separators and line ends came within those bytes.
std::optional<InputWarning> find_values_never_read(InputSource& source, std::size_t readable);

}  // namespace mixcal
