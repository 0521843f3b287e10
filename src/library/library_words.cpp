#include "library/library_words.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mixcal {

std::string digits_of(double value) {
  char buffer[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value || !std::isfinite(value)) {
      break;
    }
  }
  return buffer;
}

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

Note molar_mass_note(ValueFault fault, std::int32_t component, double molar_mass) {
  const std::string head =
      "the molar mass of component " + std::to_string(component) + " is " + digits_of(molar_mass);
  if (fault == ValueFault::molar_mass_too_small) {
    return {NoteKind::molar_mass_too_small, component, 0,
            head + ", too small to compute with (below 2.2e-308): its ratios to the other "
                   "molar masses may not be numbers"};
  }
  return {NoteKind::molar_mass_not_positive, component, 0,
          head + ", which is not a positive number: the ratios have no physical meaning"};
}

Failure count_refused(std::size_t count, std::string& message) {
  if (count == 0) {
    message = "the number of components must be at least 1, found 0";
    return Failure::no_components;
  }
  if (count > static_cast<std::size_t>(max_components)) {
    message = "too many components: " + std::to_string(count) + ", where at most " +
              std::to_string(max_components) + " can be converted";
    return Failure::too_large;
  }
  return Failure::none;
}

}  // namespace mixcal
