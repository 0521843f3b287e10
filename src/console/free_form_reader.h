#pragma once

// Free-form reading of values from a stream of console lines.
//
// A request starts at the beginning of a fresh line. Values are separated by blanks,
// tabs, commas or line ends; lines that hold no value are passed over while values are
// still needed, and a request goes on to following lines until it has all its values.
// Once the last value is read, the rest of its line is discarded. A request with no
// targets reads and discards exactly one line. A carriage return before a line end is
// ignored, and a last line without a line end still counts.
//
// Anything else is refused rather than guessed at: an empty value between two commas
// (or a comma before the first value), a token that does not follow the number grammar
// (repeat counts, '/', quotes, "inf", "nan", a decimal point in an integer), a number out
// of range, or a token longer than max_token_length.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <variant>

namespace mixcal {

inline constexpr std::size_t max_token_length = 1000;

// The line stream requests read from. Only the reader moves it.
struct InputSource {
  std::FILE* stream = nullptr;
  std::int64_t line_number = 1;  // line that the next character belongs to
};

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

struct ReadOutcome {
  ReadFailureKind failure = ReadFailureKind::none;
  std::size_t target_index = 0;  // the target that was being read
  std::int64_t line_number = 0;  // line of the offending text
  std::string found;             // the offending token (at most max_token_length bytes)
  int system_error = 0;
};

// Reads one request into `targets`, in order. Destinations before the failing one may
// have been written when the outcome is a failure.
ReadOutcome read_request(InputSource& source, std::span<const FreeFormTarget> targets);

}  // namespace mixcal
