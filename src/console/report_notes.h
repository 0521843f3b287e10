#pragma once

// Notes on what the table hides: a component that is present but whose ratios round
// to zero in their four decimals, and numbers too wide for their column, which show as
// asterisks. Pure functions: each returns one line without the "mixcal: " prefix, or
// an empty string when there is nothing to say.

#include <cstdint>
#include <string>

namespace mixcal {

// What the table's row for `component` hides, with the values in a form that shows
// them, e.g. `component 2: mole ratio 1.5494e-05 (shown as 0.0000), weight ratio 1e-05
// (shown as 0.0000)`. A ratio that rounds to zero but is not zero is named only when
// the weight ratio is not zero: a component with no weight has nothing to hide.
std::string describe_hidden_row_values(std::int32_t component, double mole_ratio,
                                       double weight_ratio, double molar_mass);

// For a table of `count` rows: that the component numbers from the first one too wide
// for their column on show as asterisks.
std::string describe_hidden_component_numbers(std::int32_t count);

}  // namespace mixcal
