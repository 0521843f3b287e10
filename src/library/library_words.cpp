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
  if (fault != ValueFault::negative_weight_ratio) {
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

}  // namespace mixcal
