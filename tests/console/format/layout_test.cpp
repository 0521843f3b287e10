#include "console/format/layout.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "console/output/program_layouts.h"
#include "console/report/report_table.h"
#include "death_tests.h"

namespace mixcal {
namespace {

TEST(ParseLayout, ReadsEveryItemKind) {
  const ParsedLayout parsed = parse_layout("('it''s',3x,I2,f6.4,A)");
  ASSERT_EQ(parsed.error, "");
  const Layout& layout = parsed.layout;
  ASSERT_EQ(layout.items.size(), 5U);
  EXPECT_EQ(layout.items[0].kind, LayoutItemKind::literal);
  EXPECT_EQ(layout.items[0].literal, "it's");
  EXPECT_EQ(layout.items[1].kind, LayoutItemKind::blanks);
  EXPECT_EQ(layout.items[1].width, 3);
  EXPECT_EQ(layout.items[2].kind, LayoutItemKind::integer);
  EXPECT_EQ(layout.items[2].width, 2);
  EXPECT_EQ(layout.items[3].kind, LayoutItemKind::fixed);
  EXPECT_EQ(layout.items[3].width, 6);
  EXPECT_EQ(layout.items[3].digits, 4);
  EXPECT_EQ(layout.items[4].kind, LayoutItemKind::text);
}

// Each malformed layout says which rule it breaks, and where.
TEST(ParseLayout, NamesTheRuleAMalformedLayoutBreaks) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "a layout is enclosed in parentheses"},
      {"(", "a layout is enclosed in parentheses"},
      {"I2", "a layout is enclosed in parentheses"},
      {"(I2", "a layout is enclosed in parentheses"},
      {"()", "column 2: an item is missing"},
      {"(I2,)", "column 5: an item is missing"},
      {"(,I2)", "column 2: an item is missing"},
      {"(I0)", "column 2: I and F need a width from 1 to 30"},
      {"(I)", "column 2: I and F need a width from 1 to 30"},
      {"(I31)", "column 2: I and F need a width from 1 to 30"},
      {"(F6)", "column 2: F needs a point and a number of decimals after its width"},
      {"(F6.)", "column 2: F needs a number of decimals from 0 to 9 after its point"},
      {"(F12.10)", "column 2: F needs a number of decimals from 0 to 9 after its point"},
      {"(F6.6)", "column 2: F needs fewer decimals than its width"},
      {"(F6.4.1)", "column 6: items are separated by commas"},
      {"(I2 ,F6.4)", "column 4: items are separated by commas"},
      {"(0X)", "column 2: X needs a count of blanks from 1 to 9999"},
      {"(X)", "column 2: an item is nX, Iw, Fw.d, A or a literal between apostrophes"},
      {"(Q)", "column 2: an item is nX, Iw, Fw.d, A or a literal between apostrophes"},
      {"(3)", "column 2: a count is followed by X"},
      {"('open)", "column 2: a literal has no closing apostrophe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_layout(c.text).error, c.error) << c.text;
  }
}

TEST(FormatLayout, WritesTheProgramLinesInTheirColumns) {
  const Layout prompt = program_layout(component_prompt_layout);
  const Layout row = program_layout(report_row_layout);
  const Layout pivot = program_layout(zero_pivot_layout);
  const Layout fatal = program_layout(fatal_report_layout);

  struct Case {
    const Layout* layout;
    std::vector<FieldValue> values;
    const char* expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {&prompt, {1}, " Input molar weight and weight ratio of component 1"},
      {&prompt, {10}, " Input molar weight and weight ratio of component10"},
      {&prompt, {100}, " Input molar weight and weight ratio of component**"},
      {&row,
       {1, 0.4210526315789474, 0.2, 10.0},
       "      1         0.4211        0.2000         10.00"},
      {&row, {100, 1.0, -0.25, 12345.678}, "     **         1.0000        -.2500       *******"},
      {&row, {2, nan, -0.0, -999.994}, "      2            NaN        -.0000       -999.99"},
      {&pivot, {std::string_view("  Zero pivot on step "), 2}, "  Zero pivot on step        2"},
      {&pivot,
       {std::string_view("  Zero pivot on step "), 123456789},
       "  Zero pivot on step ********"},
      {&fatal, {std::string_view(" ")}, " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_layout(*c.layout, c.values), c.expected);
  }
}

TEST(FormatLayoutDeathTest, MismatchedValuesAreAProgrammingError) {
  const Layout row = program_layout("(I2,F6.4)");
  const std::array<FieldValue, 2> swapped{0.5, 1};
  EXPECT_DEATH(format_layout(row, swapped), "internal error");
  const std::array<FieldValue, 1> too_few{1};
  EXPECT_DEATH(format_layout(row, too_few), "internal error");
}

}  // namespace
}  // namespace mixcal
