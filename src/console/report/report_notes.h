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

// A note on the table: on one row, or on the whole table.
struct ReportNote {
  std::int32_t component = 0;  // the row it is about (from 1); 0 for the whole table
  std::string text;            // a row's without the "component N: " its line begins with
};

// The note's line: "component N: " and its text for a row's, its text for the table's.
std::string report_note_line(const ReportNote& note);

// What a table's row hides, with the values in a form that shows them, e.g. `mole
// ratio 1.5494e-05 (shown as 0.0000), weight ratio 1e-05 (shown as 0.0000)`. A ratio
// that rounds to zero but is not zero is named only when the weight ratio is not zero:
// a component with no weight has nothing to hide. The mole ratio is quoted as far as
// `trust` vouches for it.
std::string describe_hidden_row_values(double mole_ratio, const RatioTrust& trust,
                                       double weight_ratio, double molar_mass);

// Every note on the table, at most notes_per_kind of a kind and then one line that
// counts the rest (or the one note left, in full).
std::vector<ReportNote> describe_report_notes(const ReportValues& values);

}  // namespace mixcal
