#pragma once

// The report table, in one place: its frame and header, the layout of its rows, the
// columns each value takes, and the writing of the whole table. The notes on what it
// hides ask it how a value is shown.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/format/layout.h"
#include "conversion/mole_ratio_trust.h"

namespace mixcal {

inline constexpr std::string_view report_dash_line =
    "----------- ------------ -------------- ------------";
inline constexpr std::string_view report_header_line =
    " Component   Mole ratio   Weight ratio   Molar mass ";
// One row: component number, mole ratio, weight ratio, molar mass.
inline constexpr std::string_view report_row_layout = "(5X,I2,9X,F6.4,8X,F6.4,7X,F7.2)";

// The values of the table, component i at index i - 1.
struct ReportValues {
  std::span<const double> mole_ratio;
  std::span<const double> weight_ratio;  // normalised, as the table shows them
  std::span<const double> molar_mass;    // as typed
  // What each mole ratio can be trusted for (for the notes; the table does not show it).
  std::span<const RatioTrust> trust;
};

// The numeric fields of a row, from its layout.
struct ReportRowFields {
  LayoutItem number;
  LayoutItem mole_ratio;
  LayoutItem weight_ratio;
  LayoutItem molar_mass;
};
const ReportRowFields& report_row_fields();

// What `field` shows for `value`, without the blanks that align it: "0.0000", "-.0000",
// "******", "NaN".
std::string shown_in_field(double value, const LayoutItem& field);

// The first component number its field cannot show (100 for two columns).
std::int32_t first_hidden_component_number();

// The table's rows as the page takes them: {"rows":[["1","0.4211","0.2000","10.00"],
// ...]}, each row its component's place (from 1, also past 99, where the table shows
// asterisks) and its three values as their fields show them.
std::string report_rows_json(const ReportValues& values);

// Writes the table on standard output: an empty line, the framed header, one row per
// component and the closing dash line; and tells a web page running the program where
// the table begins ({"table":"begins"}, after the empty line) and then its rows.
void write_report_table(const ReportValues& values);

}  // namespace mixcal
