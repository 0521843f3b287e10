// Feeds arbitrary bytes to the free-form reader as a whole dialogue's standard input:
// the count, up to 64 components, the final Enter. Every request must end in a value
// or a failure whose message is printable, and a real value is always finite; past the
// Enter, no more than the readable bytes are read.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/input/free_form_reader.h"
#include "console/messages/input_messages.h"
#include "fuzz_check.h"

namespace {

using mixcal::fuzzing::check;

void check_warning_text(const mixcal::InputWarning& warning) {
  check(warning.text.size() <= 64, "the text kept for a warning is bounded");
  for (const char c : mixcal::describe_input_warning(warning, "the value")) {
    check(c >= 0x20 && c < 0x7f, "warnings hold printable ASCII only");
  }
}

// Returns whether the request succeeded.
bool request(mixcal::InputSource& source, std::span<const mixcal::FreeFormTarget> targets) {
  const std::int64_t line_before = source.line_number;
  const mixcal::ReadOutcome outcome = mixcal::read_request(source, targets);
  check(source.line_number >= line_before, "line numbers never go back");
  for (const mixcal::InputWarning& warning : outcome.warnings) {
    check(warning.line_number >= line_before && warning.line_number <= source.line_number,
          "a warning names a line the request read");
    check_warning_text(warning);
  }
  if (outcome.failure == mixcal::ReadFailureKind::none) {
    check(outcome.values.size() == targets.size(), "each value read is returned as typed");
    return true;
  }
  check(outcome.found.size() <= mixcal::max_token_length, "the kept token is bounded");
  check(outcome.target_index < std::max<std::size_t>(targets.size(), 1),
        "the failing target exists");
  const std::string message = mixcal::describe_read_failure(outcome, "the value");
  for (const char c : message) {
    check(c >= 0x20 && c < 0x7f, "messages hold printable ASCII only");
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mixcal::InputSource source =
      mixcal::source_of_text({reinterpret_cast<const char*>(data), size});

  std::int32_t count = 0;
  const std::array<mixcal::FreeFormTarget, 1> count_target{&count};
  if (request(source, count_target)) {
    for (std::int32_t i = 1; i <= count && i <= 64; ++i) {
      double molar_mass = 0;
      double weight_ratio = 0;
      const std::array<mixcal::FreeFormTarget, 2> component{&molar_mass, &weight_ratio};
      if (!request(source, component)) {
        break;
      }
      check(std::isfinite(molar_mass) && std::isfinite(weight_ratio), "reals read are finite");
    }
    if (request(source, {})) {
      // Looks past the Enter within a budget the input chooses.
      const std::size_t readable = size == 0 ? 0 : data[0] * 16U;
      const std::size_t before = source.text.size();
      const std::int64_t line_before = source.line_number;
      const std::optional<mixcal::InputWarning> unread =
          mixcal::find_values_never_read(source, readable);
      check(before - source.text.size() <= readable, "nothing is read past the readable bytes");
      if (unread) {
        check(unread->line_number >= line_before, "unread values stand after the Enter");
        check(!unread->text.empty(), "unread values are quoted");
        check_warning_text(*unread);
      }
    }
  }
  return 0;
}
