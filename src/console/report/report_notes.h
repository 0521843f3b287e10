#pragma once

// Notes on what the table hides or cannot vouch for: ratios of a present component
// that round to zero in their four decimals, numbers too wide for their column (shown
// as asterisks), rounding residues of an exact zero, values that are not numbers,
// molar masses whose digits the two decimals lose, and component numbers shown as
// asterisks. Pure functions: each note is one line without the "mixcal: " prefix.
//
// A note never quotes digits the arithmetic cannot vouch for: the solve's mole ratio
// is quoted only where the direct quotient agrees with it; a ratio below the solve's
// rounding error is quoted from the direct quotient, with the size of that error.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/report/report_table.h"

namespace mixcal {

// Notes of one kind beyond this many are summed up in one line.
inline constexpr std::size_t notes_per_kind = 5;

// What the table's row for `component` hides, with the values in a form that shows
// them, e.g. `component 2: mole ratio 1.5494e-05 (shown as 0.0000), weight ratio 1e-05
// (shown as 0.0000)`. A ratio that rounds to zero but is not zero is named only when
// the weight ratio is not zero: a component with no weight has nothing to hide. The
// mole ratio is quoted as far as `trust` vouches for it.
std::string describe_hidden_row_values(std::int32_t component, double mole_ratio,
                                       const RatioTrust& trust, double weight_ratio,
                                       double molar_mass);

// Every note on the table, at most notes_per_kind of a kind and then one line that
// counts the rest (or the one note left, in full).
std::vector<std::string> describe_report_notes(const ReportValues& values);

}  // namespace mixcal
