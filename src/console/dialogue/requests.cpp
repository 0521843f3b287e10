#include "console/dialogue/requests.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "console/input/free_form_reader.h"
#include "console/input/readahead.h"
#include "console/messages/input_messages.h"
#include "console/output/output_lines.h"
#include "console/output/stop.h"
#include "console/terminal/diagnostic.h"
#include "console/terminal/typed_ahead.h"

namespace mixcal {

namespace {

InputSource& standard_input() {
  static InputSource source = source_of_stream(stdin);
  return source;
}

// Reads one request, says what it passed over (a note on `component`, the one whose
// values it reads, or 0), and on failure names what the failing target was for and
// stops.
template <typename DescribeTarget>
std::vector<ValueText> request(std::span<const FreeFormTarget> targets, std::int32_t component,
                               DescribeTarget describe) {
  // The prompt must be visible while the program waits.
  flush_output_or_stop();
  const ReadOutcome outcome = read_request(standard_input(), targets);
  const std::size_t last = targets.empty() ? 0 : targets.size() - 1;
  for (const InputWarning& warning : outcome.warnings) {
    write_component_diagnostic_line(component, {}, describe_input_warning(warning, describe(last)));
  }
  if (outcome.failure != ReadFailureKind::none) {
    // Lines pasted ahead of the failed one would otherwise run as shell commands.
    discard_typed_ahead_input();
    stop_with_message(ExitStatus::input_error,
                      describe_read_failure(outcome, describe(outcome.target_index)));
  }
  return outcome.values;
}

}  // namespace

ValueText request_component_count(std::int32_t& count) {
  const std::array<FreeFormTarget, 1> targets{&count};
  std::vector<ValueText> typed = request(targets, 0, [](std::size_t) {
    return std::string("the number of components (a whole number)");
  });
  return std::move(typed.front());
}

std::vector<ValueText> request_component(std::int32_t component, double& molar_mass,
                                         double& weight_ratio) {
  const std::array<FreeFormTarget, 2> targets{&molar_mass, &weight_ratio};
  return request(targets, component, [component](std::size_t index) {
    return std::string(index == 0 ? "the molar mass" : "the weight ratio") + " of component " +
           std::to_string(component);
  });
}

void request_enter() {
  request({}, 0, [](std::size_t) { return std::string("a line (ENTER) to exit"); });
  const std::optional<InputWarning> unread =
      find_values_never_read(standard_input(), bytes_readable_without_waiting(stdin));
  if (unread) {
    write_diagnostic_line(describe_input_warning(*unread, {}));
  }
}

}  // namespace mixcal
