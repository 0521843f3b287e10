#include "wording/value_words.h"

namespace mixcal {

namespace {

std::string_view ratios_named(RatiosShown shown) {
  return shown == RatiosShown::in_table ? "the table's ratios" : "the ratios";
}

}  // namespace

std::string value_fault_words(ValueFault fault, std::int32_t component, std::string_view value,
                              std::string_view given_ratio, RatiosShown shown) {
  const auto head = [&](std::string_view value_name) {
    return "the " + std::string(value_name) + " of component " + std::to_string(component) +
           " is " + std::string(value);
  };
  switch (fault) {
    case ValueFault::molar_mass_not_positive:
      return head("molar mass") +
             ", which is not a positive number: " + std::string(ratios_named(shown)) +
             " have no physical meaning";
    case ValueFault::molar_mass_too_small:
      return head("molar mass") +
             ", too small to compute with (below 2.2e-308): its ratios to the other molar "
             "masses may not be numbers";
    case ValueFault::weight_ratio_not_finite:
      return head(given_ratio) + ", which is not a finite number: " +
             std::string(ratios_named(shown)) + " have no meaning";
    case ValueFault::negative_weight_ratio:
      break;
  }
  return head(given_ratio) + ", which is negative: " + std::string(ratios_named(shown)) +
         " have no physical meaning";
}

std::string read_as_zero_words(std::string_view value_name, std::int32_t component,
                               std::string_view value, std::string_view consequence) {
  return "the " + std::string(value_name) + " of component " + std::to_string(component) + " is " +
         std::string(value) + ", too small for a double and read as 0: " + std::string(consequence);
}

std::string ratios_sum_to_zero_words(std::string_view given_ratio, RatiosShown shown) {
  return "the " + std::string(given_ratio) +
         "s sum to zero, so they cannot be normalised: " + std::string(ratios_named(shown)) +
         " are undefined";
}

}  // namespace mixcal
