#include "library/library_words.h"

#include "conversion/conversion_workspace.h"
#include "text/number_text.h"
#include "wording/stop_words.h"
#include "wording/value_words.h"

namespace mixcal {

static_assert(max_components == max_workspace_components,
              "mixcal.h's max_components is the workspace's size check");

Note value_note(ValueFault fault, std::int32_t component, double molar_mass, double ratio,
                GivenRatio given) {
  NoteKind kind = given.negative;
  double value = ratio;
  if (fault == ValueFault::weight_ratio_not_finite) {
    kind = NoteKind::ratio_not_finite;
  } else if (fault != ValueFault::negative_weight_ratio) {
    kind = fault == ValueFault::molar_mass_too_small ? NoteKind::molar_mass_too_small
                                                     : NoteKind::molar_mass_not_positive;
    value = molar_mass;
  }
  return {kind, component, 0,
          value_fault_words(fault, component, shortest_digits(value), given.name,
                            RatiosShown::in_result)};
}

Failure count_refused(std::size_t count, std::string& message) {
  if (count == 0) {
    message = count_below_one_words(shortest_digits(0));
    return Failure::no_components;
  }
  if (count > static_cast<std::size_t>(max_components)) {
    message = too_many_components_words(count, max_components);
    return Failure::too_large;
  }
  return Failure::none;
}

Failure rows_refused(std::size_t count, std::size_t given, std::size_t first_result,
                     std::size_t second_result, const char* ratio_name, std::string& message) {
  if (count != 0 && given % count != 0) {
    const std::string one = std::string(ratio_name) + " is";
    const std::string many = std::string(ratio_name) + "s are";
    message = counted(given, one.c_str(), many.c_str()) + " not a whole number of rows of " +
              counted(count, "molar mass", "molar masses");
    return Failure::different_lengths;
  }
  if (first_result != given || second_result != given) {
    message = "the results take " + std::to_string(given) + " numbers each, not " +
              std::to_string(first_result) + " and " + std::to_string(second_result);
    return Failure::different_lengths;
  }
  return count_refused(count, message);
}

}  // namespace mixcal
