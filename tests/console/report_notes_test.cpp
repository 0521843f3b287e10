/*
 * Compares the notes on values that a fixed-width results table rounds to zero or fills with
 * asterisks against the exact sentences expected. One test feeds single rows to
 * describe_hidden_row_values, the other passes a component count to
 * describe_hidden_component_numbers. An empty string means that no note is needed.
 */
#include "console/report_notes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace mixcal {
namespace {

TEST(ReportNotes, NameWhatARowRoundsAwayOrCannotShow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double mole_ratio;
    double weight_ratio;
    double molar_mass;
    std::string note;
  };
  // Ratios get six characters with four decimals, molar masses seven with two. So 0.00005 shows as
  // 0.0001 and needs no note, while 4.9e-5 shows as 0.0000 and does. 9999.994 fits as 9999.99, but
  // 9999.995 would need the eight characters of 10000.00; a minus sign takes a place too. A weight
  // of zero, of either sign, silences the note on a tiny mole ratio.
  const Case cases[] = {
      {"ordinary row", 0.4211, 0.2, 10, ""},
      {"smallest ratios that show", 0.00005, 0.00005, 18, ""},
      {"both ratios below the decimals", 1.5494e-5, 1e-5, 18,
       "component 2: mole ratio 1.5494e-05 (shown as 0.0000), weight ratio 1e-05 (shown as "
       "0.0000)"},
      {"mole ratio below the decimals only", 4.9e-5, 0.001, 1000,
       "component 2: mole ratio 4.9e-05 (shown as 0.0000)"},
      {"tiny negative mole ratio", -3e-7, 0.5, 18,
       "component 2: mole ratio -3e-07 (shown as -.0000)"},
      {"no weight: a rounding of nothing", -3e-17, 0, 18, ""},
      {"no weight, negative zero", 1e-9, -0.0, 18, ""},
      {"mole ratio exactly zero", 0, 0.5, 18, ""},
      {"not finite: shown as such", nan, inf, 18, ""},
      {"mole ratio too wide", -5.75, 0.5, 18, "component 2: mole ratio -5.75 (shown as ******)"},
      {"weight ratio too wide", 0.5, 10, 18, "component 2: weight ratio 10 (shown as ******)"},
      {"largest molar mass that fits", 0.5, 0.5, 9999.994, ""},
      {"molar mass rounding up past the column", 0.5, 0.5, 9999.995,
       "component 2: molar mass 9999.995 (shown as *******)"},
      {"polymer", 0.0004, 0.5, 123456.789,
       "component 2: molar mass 123456.789 (shown as *******)"},
      {"negative molar mass too wide", 0.5, 0.5, -1000,
       "component 2: molar mass -1000 (shown as *******)"},
      {"several at once", 12.5, 1e-7, 1e6,
       "component 2: mole ratio 12.5 (shown as ******), weight ratio 1e-07 (shown as 0.0000), "
       "molar mass 1000000 (shown as *******)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe_hidden_row_values(2, c.mole_ratio, c.weight_ratio, c.molar_mass), c.note)
        << c.name;
  }
}

// 99 is the last number that fits two characters. The range starts at 100 and ends at the count
// passed in, even when both are 100.
TEST(ReportNotes, ComponentNumbersFrom100OnShowAsAsterisks) {
  EXPECT_EQ(describe_hidden_component_numbers(99), "");
  EXPECT_EQ(describe_hidden_component_numbers(100),
            "components 100 to 100 are numbered ** in the table; its rows keep the order of the "
            "input");
  EXPECT_EQ(describe_hidden_component_numbers(23171),
            "components 100 to 23171 are numbered ** in the table; its rows keep the order of "
            "the input");
}

}  // namespace
}  // namespace mixcal
