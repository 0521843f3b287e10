#include "wording/stop_words.h"

#include "text/number_text.h"

namespace mixcal {

std::string count_below_one_words(std::string_view count) {
  return "the number of components must be at least 1, found " + std::string(count);
}

std::string too_many_components_words(std::size_t count, std::int32_t most) {
  return "too many components: " + std::to_string(count) + ", where at most " +
         std::to_string(most) + " can be converted";
}

std::string zero_pivot_words(std::int32_t step, std::span<const std::int32_t> components,
                             MolarMassSpan span) {
  const std::string cause = "the system for the mole ratios has no unique solution";
  if (components.empty() && span.known()) {
    return "zero pivot on step " + std::to_string(step) + ": " + cause +
           " in the solve's arithmetic, though every molar mass and weight ratio is positive: "
           "the molar masses span " + shortest_digits(span.smallest) + " to " +
           shortest_digits(span.largest) + ", more than it resolves";
  }
  if (components.empty()) {
    return "zero pivot on step " + std::to_string(step) + ": " + cause;
  }
  if (components.size() == 1) {
    return "zero pivot: component " + listed(components) +
           " has a molar mass and a weight ratio of 0, so " + cause;
  }
  return "zero pivot: components " + listed(components) + " have a molar mass of 0, so " + cause;
}

}  // namespace mixcal
