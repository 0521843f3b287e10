#include "console/messages/stop_reasons.h"

#include "console/messages/number_list.h"
#include "console/messages/quoted_excerpt.h"

namespace mixcal {

std::string describe_count_below_one(const ValueText& typed) {
  return "input line " + std::to_string(typed.line_number) +
         ": the number of components must be at least 1, found " + quoted_excerpt(typed.text);
}

std::string describe_zero_pivot(std::int32_t step, std::span<const std::int32_t> components) {
  const std::string cause = "the system for the mole ratios has no unique solution";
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
