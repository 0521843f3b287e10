#include "console/report/report_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace mixcal {
namespace {

TEST(ReportNotes, NameWhatARowRoundsAwayOrCannotShow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double mole_ratio;
    std::optional<double> direct;  // the direct quotient, where it is reliable
    double weight_ratio;
    double molar_mass;
    std::string note;
  };
  const Case cases[] = {
      {"ordinary row", 0.4211, 0.4211, 0.2, 10, ""},
      {"smallest ratios that show", 0.00005, 0.00005, 0.00005, 18, ""},
      {"both ratios below the decimals", 1.5494e-5, 1.5494e-5, 1e-5, 18,
       "mole ratio 1.5494e-05 (shown as 0.0000), weight ratio 1e-05 (shown as "
       "0.0000)"},
      {"mole ratio below the decimals only", 4.9e-5, 4.9e-5, 0.001, 1000,
       "mole ratio 4.9e-05 (shown as 0.0000)"},
      {"the solve's value agrees with the direct quotient to 2^-20", 4.9e-5, 4.9e-5 * (1 + 0x1p-21),
       0.001, 1000, "mole ratio 4.9e-05 (shown as 0.0000)"},
      {"a rounding residue quoted as the value it is not", 0x1p-53, 2.9293e-16, 1e-16, 18.015,
       "mole ratio 2.9293e-16 (shown as 0.0000; the solve computes it only to "
       "within 2e-16), weight ratio 1e-16 (shown as 0.0000)"},
      {"a residue of the wrong sign", -3.2309e-17, 1.1e-18, 1e-17, 18,
       "mole ratio 1.1e-18 (shown as -.0000; the solve computes it only to within "
       "4e-17), weight ratio 1e-17 (shown as 0.0000)"},
      {"without the direct quotient: within the rounding level", 3e-17, std::nullopt, 1e-9, 18,
       "mole ratio (shown as 0.0000; below the solve's rounding error of about "
       "1e-15), weight ratio 1e-09 (shown as 0.0000)"},
      {"without the direct quotient: above it", -3e-7, std::nullopt, 0.5, 18,
       "mole ratio -3e-07 (shown as -.0000)"},
      {"no weight: a rounding of nothing", -3e-17, 0.0, 0, 18, ""},
      {"no weight, negative zero", 1e-9, 0.0, -0.0, 18, ""},
      {"mole ratio exactly zero", 0, 0.0, 0.5, 18, ""},
      {"not finite: shown as such", nan, std::nullopt, inf, 18, ""},
      {"mole ratio too wide", -5.75, std::nullopt, 0.5, 18,
       "mole ratio -5.75 (shown as ******)"},
      {"weight ratio too wide", 0.5, std::nullopt, 10, 18,
       "weight ratio 10 (shown as ******)"},
      {"largest molar mass that fits", 0.5, 0.5, 0.5, 9999.994, ""},
      {"molar mass rounding up past the column", 0.5, 0.5, 0.5, 9999.995,
       "molar mass 9999.995 (shown as *******)"},
      {"polymer", 0.0004, 0.0004, 0.5, 123456.789,
       "molar mass 123456.789 (shown as *******)"},
      {"negative molar mass too wide", 0.5, std::nullopt, 0.5, -1000,
       "molar mass -1000 (shown as *******)"},
      {"several at once", 12.5, std::nullopt, 1e-7, 1e6,
       "mole ratio 12.5 (shown as ******), weight ratio 1e-07 (shown as 0.0000), "
       "molar mass 1000000 (shown as *******)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        describe_hidden_row_values(c.mole_ratio,
                                   assess_mole_ratio(c.mole_ratio, c.weight_ratio, c.direct, 1e-15),
                                   c.weight_ratio, c.molar_mass),
        c.note)
        << c.name;
  }
}

// A table of `n` rows of one kind, for the notes that look at the whole table.
struct Table {
  std::vector<double> mole_ratio;
  std::vector<double> weight_ratio;
  std::vector<double> molar_mass;
  std::vector<double> direct;  // empty: the direct quotient is not reliable

  // The notes' lines, the trust in each mole ratio assessed with a rounding level of
  // 1e-15.
  std::vector<std::string> notes() const {
    std::vector<RatioTrust> trust;
    for (std::size_t at = 0; at < mole_ratio.size(); ++at) {
      trust.push_back(assess_mole_ratio(
          mole_ratio[at], weight_ratio[at],
          direct.empty() ? std::nullopt : std::optional<double>(direct[at]), 1e-15));
    }
    std::vector<std::string> lines;
    for (const ReportNote& note :
         describe_report_notes({mole_ratio, weight_ratio, molar_mass, trust})) {
      lines.push_back(report_note_line(note));
    }
    return lines;
  }
};

Table uniform_table(std::size_t n, double mole_ratio, double weight_ratio, double molar_mass) {
  return {std::vector<double>(n, mole_ratio), std::vector<double>(n, weight_ratio),
          std::vector<double>(n, molar_mass), std::vector<double>(n, mole_ratio)};
}

// Five notes of a kind in full; the rest in one line with their count and the range
// from the first to the last of them, or in full where only one is left.
TEST(ReportNotes, AFewNotesOfAKindThenOneLineForTheRest) {
  const std::string hidden_summary =
      " have ratios that round to 0.0000 or numbers too wide for their column";
  struct Case {
    std::vector<std::size_t> traces;  // components (from 1) whose ratios round to 0.0000
    std::size_t notes;
    std::string last;
  };
  const Case cases[] = {
      {{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, notes_per_kind + 1,
       "5 more components (8 to 12)" + hidden_summary},
      {{2, 3, 4, 5, 6, 7, 9, 11}, notes_per_kind + 1, "3 more components (7 to 11)" + hidden_summary},
      {{2, 3, 4, 5, 6, 7}, notes_per_kind + 1,
       "component 7: mole ratio 1e-06 (shown as 0.0000), weight ratio 1e-06 (shown as 0.0000)"},
      {{2, 3, 4, 5, 6}, notes_per_kind,
       "component 6: mole ratio 1e-06 (shown as 0.0000), weight ratio 1e-06 (shown as 0.0000)"},
  };
  for (const Case& c : cases) {
    Table table = uniform_table(12, 0.5, 0.5, 18);
    for (const std::size_t component : c.traces) {
      table.mole_ratio[component - 1] = table.direct[component - 1] = 1e-6;
      table.weight_ratio[component - 1] = 1e-6;
    }
    const std::vector<std::string> notes = table.notes();
    SCOPED_TRACE(c.last);
    ASSERT_EQ(notes.size(), c.notes);
    EXPECT_EQ(notes.front(), "component " + std::to_string(c.traces.front()) +
                                 ": mole ratio 1e-06 (shown as 0.0000), weight ratio 1e-06 "
                                 "(shown as 0.0000)");
    EXPECT_EQ(notes.back(), c.last);
    for (const std::string& note : notes) {
      EXPECT_EQ(note.find("1 more component"), std::string::npos) << note;
    }
  }
}

// The rows of the table as the page takes them: every component by its place, also
// past 99, and each value as its field shows it.
TEST(ReportTable, RowsForThePageAreTheFieldsAsShown) {
  std::vector<double> mole_ratio(100, 0.01);
  std::vector<double> weight_ratio(100, 0.01);
  std::vector<double> molar_mass(100, 18.015);
  mole_ratio[0] = -0.25;
  weight_ratio[0] = std::numeric_limits<double>::quiet_NaN();
  molar_mass[0] = 123456.789;
  const std::vector<RatioTrust> trust(100);
  const std::string json = report_rows_json({mole_ratio, weight_ratio, molar_mass, trust});
  const std::string first = R"({"rows":[["1","-.2500","NaN","*******"],["2","0.0100","0.0100","18.02"],)";
  const std::string last = R"(,["100","0.0100","0.0100","18.02"]]})";
  ASSERT_GT(json.size(), first.size() + last.size());
  EXPECT_EQ(json.substr(0, first.size()), first);
  EXPECT_EQ(json.substr(json.size() - last.size()), last);
}

TEST(ReportNotes, ARoundingResidueOfAnAbsentComponentIsNamed) {
  Table table = uniform_table(4, 0.25, 0.25, 18);
  table.weight_ratio[0] = table.weight_ratio[2] = table.weight_ratio[3] = 0;
  table.mole_ratio[0] = -2.7756e-17;  // shows as -.0000
  table.mole_ratio[2] = 2.7756e-17;   // shows as 0.0000, as an exact zero does
  table.mole_ratio[3] = -0.0;         // shows as -.0000
  table.mole_ratio.push_back(-0.0);   // from a weight typed as -0: its own sign
  table.weight_ratio.push_back(-0.0);
  table.molar_mass.push_back(18);
  table.direct.push_back(-0.0);
  EXPECT_EQ(table.notes(),
            (std::vector<std::string>{
                "component 1: mole ratio shown as -.0000, a rounding residue: with a weight ratio "
                "of 0 it is exactly 0",
                "component 4: mole ratio shown as -.0000, a rounding residue: with a weight ratio "
                "of 0 it is exactly 0"}));
  // Each is a note on its row, for the page.
  std::vector<RatioTrust> trust;
  for (std::size_t at = 0; at < table.mole_ratio.size(); ++at) {
    trust.push_back(
        assess_mole_ratio(table.mole_ratio[at], table.weight_ratio[at], table.direct[at], 1e-15));
  }
  const std::vector<ReportNote> notes =
      describe_report_notes({table.mole_ratio, table.weight_ratio, table.molar_mass, trust});
  ASSERT_EQ(notes.size(), 2U);
  EXPECT_EQ(notes[0].component, 1);
  EXPECT_EQ(notes[1].component, 4);
  EXPECT_EQ(notes[1].text.rfind("mole ratio shown as -.0000", 0), 0U) << notes[1].text;
}

TEST(ReportNotes, ValuesThatAreNotNumbersAreTracedToTheirInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Table table;
    std::string note;
  };
  const Case cases[] = {
      {"a molar mass whose reciprocal overflows",
       {{nan, nan, nan}, {0.4, 0.3, 0.3}, {1e-320, 18, 46}, {}},
       "the table shows NaN for 3 components (1 to 3): the ratio of component 2's molar mass "
       "(18) to component 1's (9.999888672e-321) is not a finite double"},
      {"a solve beyond the range of doubles",
       {{0.5, inf, -inf}, {0.4, 0.3, 0.3}, {1e150, 1e-150, 1e100}, {}},
       "the table shows Inf and -Inf for 2 components (2 to 3): the solve went beyond the range "
       "of doubles, with weight ratios up to 0.4 in size (component 1) and molar masses from "
       "1e-150 (component 2) to 1e+150 (component 1)"},
  };
  // Weights that sum to zero were named as they were read.
  const Table unnormalisable{{nan, nan}, {inf, -inf}, {10, 20}, {}};
  EXPECT_EQ(unnormalisable.notes(), std::vector<std::string>{});
  for (const Case& c : cases) {
    const std::vector<std::string> notes = c.table.notes();
    const auto found = std::find_if(notes.begin(), notes.end(), [](const std::string& note) {
      return note.starts_with("the table shows");
    });
    ASSERT_NE(found, notes.end()) << c.name;
    EXPECT_EQ(*found, c.note) << c.name;
  }
}

TEST(ReportNotes, MolarMassesThatLoseTheirDigitsAreNamedOnce) {
  struct Case {
    const char* name;
    std::vector<double> molar_mass;
    std::string note;  // empty: no such note
  };
  const Case cases[] = {
      {"grams per mole", {18.015, 46.069, 0.5, 1.25}, ""},
      {"typed with two decimals or fewer", {0.07, 0.5, 0.25}, ""},
      {"kilograms per mole",
       {0.018015, 0.046069},
       "the molar masses of components 1 and 2 keep fewer than three significant digits in the "
       "table (0.018015 is shown as 0.02); the ratios use the values as typed"},
      {"one of them",
       {18.015, 0.004},
       "the molar mass of component 2 keeps fewer than three significant digits in the table "
       "(0.004 is shown as 0.00); the ratios use the values as typed"},
      {"many",
       {0.011, 0.012, 0.013, 0.014, 0.015, 0.016, 0.017},
       "the molar masses of components 1, 2, 3, 4, 5 and 2 more keep fewer than three "
       "significant digits in the table (0.011 is shown as 0.01); the ratios use the values as "
       "typed"},
  };
  for (const Case& c : cases) {
    const std::size_t n = c.molar_mass.size();
    Table table = uniform_table(n, 1.0 / static_cast<double>(n), 1.0 / static_cast<double>(n), 1);
    table.molar_mass = c.molar_mass;
    const std::vector<std::string> notes = table.notes();
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note})
        << c.name;
  }
}

TEST(ReportNotes, ComponentNumbersFrom100OnShowAsAsterisks) {
  const auto last_note = [](std::size_t n) {
    const std::vector<std::string> notes =
        uniform_table(n, 1.0 / static_cast<double>(n), 1.0 / static_cast<double>(n), 18).notes();
    return notes.empty() ? std::string() : notes.back();
  };
  EXPECT_EQ(last_note(99), "");
  EXPECT_EQ(last_note(100),
            "component 100 is numbered ** in the table; its rows keep the order of the input");
  EXPECT_EQ(last_note(250),
            "components 100 to 250 are numbered ** in the table; its rows keep the order of "
            "the input");
}

}  // namespace
}  // namespace mixcal
