// Input that the reading rules accept but that likely means something else, values the
// table cannot show, and the reason for a fatal report are named on standard error, one
// line each, while standard output and the status stay those of the rules. Clean input
// gives no warning at all.

#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace mixcal {
namespace {

using testing::ProgramRun;
using testing::run_program;

// Joins `times` copies of `text` end to end with nothing between them, so a line repeated as
// program input must bring its own "\n". The cases use it to build long inputs whose count line
// has to agree with the copies: "12\n10 1\n20 1\n" followed by ten copies of "30 1e-6\n" gives
// components 1 and 2 by hand and 3 to 12 from here.
std::string repeated(const std::string& text, int times) {
  std::string all;
  // A count of zero or less never enters the loop, and the result is then the empty string.
  for (int i = 0; i < times; ++i) {
    all += text;
  }
  return all;
}

// Holds all the cases in one table and runs the program afresh for each, comparing standard error
// and the exit status. Standard output is not compared here, so a change to the table's layout
// alone does not fail this test, while a change to the wording, order or number of the warnings
// does. A new reading rule or message needs a case that triggers it and, just as much, a near miss
// that must stay silent.
TEST(InputWarnings, NameWhatWasSetAsideOrLooksMisread) {
  // An aggregate, filled by position in the table below: the order of the fields is the order of
  // the values in each row, so a field added or moved here changes what every row means. Only the
  // last field has a default, which lets most rows leave it out.
  struct Case {
    // Only labels a failure; it has no part in the run. Keep it distinct, since it is what tells
    // one row from another in the test's report.
    const char* name;
    // The whole of standard input, including the line taken as the Enter to exit, which is why
    // most rows end in an extra "\n". It is a std::string rather than a pointer so that rows can
    // be put together with `repeated` or a run of characters.
    std::string input;
    // The empty string is a real expectation: it demands that nothing at all is written. Otherwise
    // the lines stand in the order the program writes them, each with its final "\n".
    std::string warnings;  // standard error, whole
    // Stays 0 for rows that only warn, because a warning does not change the status. The rows that
    // stop the run give it explicitly: 1 for a count of 0 or a zero pivot, 2 where the input ends
    // before component 1 is read.
    int status = 0;
  };
  // The end of the message for a comma inside what looks like one number; each row writes the
  // start, up to the number of values, and this supplies the leading blank and the line end. In
  // "46,069 40" the comma makes 46 the molar mass and 069 the weight ratio, hence "read as 2", and
  // the 40 left over gets an "ignored" line of its own. Being a std::string, it also lets + join
  // it to the literals around it.
  const std::string comma_advice =
      " values: a comma separates values (write decimals with a point, thousands without a "
      "separator)\n";
  // Follows the closing quote of the value, so it starts with the comma and no blank. It serves
  // molar masses of 0 and below. A negative weight ratio is worded differently, since a weight
  // ratio of 0 is accepted silently, and so is 1e-320, which is positive but too small to compute
  // with.
  const std::string meaningless = ", which is not a positive number: the table's ratios have no "
                                  "physical meaning\n";
  // Starts without a blank because the rows lead into it in two ways: "so " after a cause found in
  // the input, or "zero pivot on step 1: " when no single component explains it. The latter is the
  // case for "10 1" and "-10 1", where the moles, 0.1 and -0.1, cancel.
  const std::string singular = "the system for the mole ratios has no unique solution\n";
  // Silent rows come first, then misread input, then values the table cannot show, then fatal
  // stops. The silent ones mark the edge of the comma rule: "18, 7", "10,0.5" and "18.,7" pass,
  // while "10,5" and "1,000.5" are reported. The figures can be checked by hand. Weight ratios
  // -0.5 and 1.5 over molar masses 18 and 46 give -0.027778 and 0.032609 moles, which sum to
  // 0.004831, so component 1 has the mole ratio -5.75.
  const Case cases[] = {
      // Clean input, in every layout the rules allow.
      {"points, commas and blanks", "2\n10,0.2\n20 , 0.8\n\n", ""},
      {"comma and blank after a value", "2\n10, 0.2\n20 ,0.8,\n\n", ""},
      {"comma then a blank between two values", "2\n18, 7\n46 3\n\n", ""},
      {"comma before a decimal", "2\n10,0.5\n18 0.5\n\n", ""},
      {"point before a comma", "2\n18.,7\n46 3\n\n", ""},
      {"tabs and trailing blanks", "2\t\n10\t0.2  \n\t20\t0.8\t\n\n", ""},
      {"pair over two lines", "2\n10\n0.2\n20,\n0.8\n\n", ""},
      {"CR LF line ends", "2\r\n10 0.2\r\n20 0.8\r\n\r\n", ""},
      {"byte-order mark",
       "\xef\xbb\xbf"
       "2\r\n10 0.2\r\n20 0.8\r\n\r\n",
       ""},
      {"separators alone on the Enter line", "1\n18 0.7\n  , \n", ""},
      {"blank lines after the Enter", "1\n18 0.7\n\n\n \t\n\n", ""},
      {"exponent with a comma after it", "1\n1.8e1,0.7\n\n", ""},
      {"air", "4\n28.0134 0.7552\n31.9988 0.2314\n39.948 0.0129\n44.0095 0.0005\n\n", ""},
      {"zero weight first", "3\n10 0\n20 0.5\n40 0.5\n\n", ""},
      {"zero weight in the middle", "3\n10 0.5\n20 0\n40 0.5\n\n", ""},
      {"zero weight last", "3\n10 0.5\n20 0.5\n40 0\n\n", ""},
      {"negative zero weight", "3\n10 0.2\n20 0.8\n40 -0\n\n", ""},
      {"molar mass that just fits", "2\n1000 0.5\n18 0.5\n\n", ""},
      {"carriage return alone after the Enter", "1\n18 0.7\n\n\r", ""},
      {"carriage returns alone, not before a line end, after the Enter", "1\n18 0.7\n\n\r\r \r",
       ""},
      {"molar masses typed with two decimals or fewer", "3\n55.845 0.5\n0.5 0.25\n1.25 0.25\n\n",
       ""},
      {"an absent component whose mole ratio comes out as 0.0000",
       "4\n12.011 0.3\n1.008 0\n15.999 0.5\n14.007 0.2\n\n", ""},
      // Values set aside or misread.
      {"decimal commas", "2\n46,069 40\n18,015 60\n\n",
       "mixcal: input line 2: \"46,069\" was read as 2" + comma_advice +
           "mixcal: input line 2: ignored \"40\" after the weight ratio of component 1\n"
           "mixcal: input line 3: \"18,015\" was read as 2" +
           comma_advice +
           "mixcal: input line 3: ignored \"60\" after the weight ratio of component 2\n"},
      {"thousands separator", "2\n1,000 20\n18 1\n\n",
       "mixcal: input line 2: \"1,000\" was read as 2" + comma_advice +
           "mixcal: input line 2: ignored \"20\" after the weight ratio of component 1\n"},
      {"thousands separator before a decimal point", "2\n1,000.5\n0.5\n18 0.5\n\n",
       "mixcal: input line 2: \"1,000.5\" was read as 2" + comma_advice +
           "mixcal: input line 4: ignored \"0.5\" after the weight ratio of component 2\n"},
      {"thousands separator before a bare point", "1\n18 1,000.\n\n",
       "mixcal: input line 2: \"1,000.\" was read as 2" + comma_advice +
           "mixcal: input line 2: ignored \"000.\" after the weight ratio of component 1\n"},
      {"decimal comma after a decimal point", "1\n18 100.5,25\n\n",
       "mixcal: input line 2: \"100.5,25\" was read as 2" + comma_advice +
           "mixcal: input line 2: ignored \"25\" after the weight ratio of component 1\n"},
      {"two thousands separators before a decimal point", "1\n12,345,678.9 1\n\n",
       "mixcal: input line 2: \"12,345,678.9\" was read as 3" + comma_advice +
           "mixcal: input line 2: ignored \"678.9 1\" after the weight ratio of component 1\n"},
      {"two thousands separators on the count line", "1,000,000\n",
       "mixcal: input line 1: \"1,000,000\" was read as 3" + comma_advice +
           "mixcal: input line 1: ignored \"000,000\" after the number of components (a whole "
           "number)\n"
           "mixcal: end of input: expected the molar mass of component 1\n",
       2},
      {"decimal comma for a weight ratio", "1\n18 10,5\n\n",
       "mixcal: input line 2: \"10,5\" was read as 2" + comma_advice +
           "mixcal: input line 2: ignored \"5\" after the weight ratio of component 1\n"},
      {"several components on one line", "2\n10 0.2 20 0.8\n20 0.8\n\n",
       "mixcal: input line 2: ignored \"20 0.8\" after the weight ratio of component 1\n"},
      {"one line more than the count", "2\n10 0.2\n20 0.8\n40 0.5\n",
       "mixcal: input line 4: \"40 0.5\" was taken as the Enter to exit, not as data\n"},
      {"thousands separator on the line taken as the Enter", "1\n18 0.7\n1,000\n",
       "mixcal: input line 3: \"1,000\" was taken as the Enter to exit, not as data\n"},
      {"values after the Enter line", "2\n10 1\n30 1\n\n\n 40 1 \n50 1\n",
       "mixcal: input line 6: \"40 1\" was not read: the run ended at an earlier line taken as "
       "the Enter to exit\n"},
      {"values far after the Enter line", "1\n18 0.7\n\n" + std::string(100, '\n') + "40 1\n",
       "mixcal: input line 104: \"40 1\" was not read: the run ended at an earlier line taken "
       "as the Enter to exit\n"},
      {"long line after the Enter quoted in part", "1\n18 0.7\n\n" + std::string(100, '9') + "\n",
       "mixcal: input line 4: \"" + std::string(40, '9') +
           "...\" was not read: the run ended at an earlier line taken as the Enter to exit\n"},
      {"rest of the count line with a comma and a blank", "1 18, 7\n18 0.7\n\n",
       "mixcal: input line 1: ignored \"18, 7\" after the number of components (a whole "
       "number)\n"},
      {"rest of the count line", "1 18 0.7\n18 0.7\n\n",
       "mixcal: input line 1: ignored \"18 0.7\" after the number of components (a whole "
       "number)\n"},
      {"long rest quoted in part", "1\n18 0.7 " + std::string(100, '9') + "\n\n",
       "mixcal: input line 2: ignored \"" + std::string(40, '9') +
           "...\" after the weight ratio of component 1\n"},
      // Values that make the table meaningless or that it cannot show.
      {"molar mass 0 for component 2", "2\n18 1\n0 1\n\n",
       "mixcal: input line 3: the molar mass of component 2 is \"0\"" + meaningless},
      {"molar mass 0 for component 1", "2\n0 0\n18 1\n\n",
       "mixcal: input line 2: the molar mass of component 1 is \"0\"" + meaningless +
           "mixcal: the table shows NaN for 2 components (1 to 2): the ratio of component 2's "
           "molar mass (18) to component 1's (0) is not a finite double\n"},
      {"negative molar mass", "2\n-18 0.5\n46 0.5\n\n",
       "mixcal: input line 2: the molar mass of component 1 is \"-18\"" + meaningless},
      {"negative weight ratio", "2\n18\n-0.5\n46 1.5\n\n",
       "mixcal: input line 3: the weight ratio of component 1 is \"-0.5\", which is negative: the "
       "table's ratios have no physical meaning\n"
       "mixcal: component 1: mole ratio -5.75 (shown as ******)\n"},
      {"weights summing to zero", "2\n18 0\n46 0\n\n",
       "mixcal: the weight ratios sum to zero, so they cannot be normalised: the table's ratios "
       "are undefined\n"},
      {"weights with a negative sum", "2\n10 1\n20 -3\n\n",
       "mixcal: input line 3: the weight ratio of component 2 is \"-3\", which is negative: the "
       "table's ratios have no physical meaning\n"
       "mixcal: component 1: mole ratio -2 (shown as ******)\n"},
      {"a trace of water", "2\n28.0134 0.99999\n18.015 0.00001\n\n",
       "mixcal: component 2: mole ratio 1.555e-05 (shown as 0.0000), weight ratio 1e-05 (shown "
       "as 0.0000)\n"},
      {"a trace, rounded below zero", "2\n10 1\n20 1e-9\n\n",
       "mixcal: component 2: mole ratio 5e-10 (shown as 0.0000), weight ratio 1e-09 (shown as "
       "0.0000)\n"},
      {"a polymer", "2\n50000 0.5\n18 0.5\n\n",
       "mixcal: component 1: molar mass 50000 (shown as *******)\n"},
      {"a trace below the solve's rounding error", "3\n18.015 1e-14\n46.069 40\n58.44 60\n\n",
       "mixcal: component 1: mole ratio 2.9293e-16 (shown as 0.0000; the solve computes it only "
       "to within 2e-16), weight ratio 1e-16 (shown as 0.0000)\n"},
      {"an absent component 1 shown as -.0000",
       "4\n395.684 0\n109.549 1.57\n339.512 8.76\n6.892 7.45\n\n",
       "mixcal: component 1: mole ratio shown as -.0000, a rounding residue: with a weight ratio "
       "of 0 it is exactly 0\n"},
      {"an absent component 2 shown as -.0000",
       "4\n72.771 79.7\n12.365 0\n121.040 0\n167.115 44.6\n\n",
       "mixcal: component 2: mole ratio shown as -.0000, a rounding residue: with a weight ratio "
       "of 0 it is exactly 0\n"},
      {"a molar mass too small to compute with", "2\n1e-320 1\n18 1\n\n",
       "mixcal: input line 2: the molar mass of component 1 is \"1e-320\", too small to compute "
       "with (below 2.2e-308): its ratios to the other molar masses may not be numbers\n"
       "mixcal: the table shows NaN for 2 components (1 to 2): the ratio of component 2's molar "
       "mass (18) to component 1's (9.999888672e-321) is not a finite double\n"
       "mixcal: the molar mass of component 1 keeps fewer than three significant digits in the "
       "table (9.999888672e-321 is shown as 0.00); the ratios use the values as typed\n"},
      {"molar masses in kilograms per mole", "3\n0.018015 0.5\n0.046069 0.3\n0.004 0.2\n\n",
       "mixcal: the molar masses of components 1, 2 and 3 keep fewer than three significant "
       "digits in the table (0.018015 is shown as 0.02); the ratios use the values as typed\n"},
      {"many traces", "12\n10 1\n20 1\n" + repeated("30 1e-6\n", 10) + "\n",
       "mixcal: component 3: mole ratio 2.2222e-07 (shown as 0.0000), weight ratio 5e-07 (shown "
       "as 0.0000)\n"
       "mixcal: component 4: mole ratio 2.2222e-07 (shown as 0.0000), weight ratio 5e-07 (shown "
       "as 0.0000)\n"
       "mixcal: component 5: mole ratio 2.2222e-07 (shown as 0.0000), weight ratio 5e-07 (shown "
       "as 0.0000)\n"
       "mixcal: component 6: mole ratio 2.2222e-07 (shown as 0.0000), weight ratio 5e-07 (shown "
       "as 0.0000)\n"
       "mixcal: component 7: mole ratio 2.2222e-07 (shown as 0.0000), weight ratio 5e-07 (shown "
       "as 0.0000)\n"
       "mixcal: 5 more components (8 to 12) have ratios that round to 0.0000 or numbers too wide "
       "for their column\n"},
      {"a hundred components", "100\n" + repeated("18 1\n", 100) + "\n",
       "mixcal: component 100 is numbered ** in the table; its rows keep the order of the "
       "input\n"},
      {"negative molar mass too wide", "2\n18 1\n-1000 1\n\n",
       "mixcal: input line 3: the molar mass of component 2 is \"-1000\"" + meaningless +
           "mixcal: component 2: molar mass -1000 (shown as *******)\n"},
      // Why a fatal report stopped the run.
      {"count 0", "0\n",
       "mixcal: input line 1: the number of components must be at least 1, found \"0\"\n", 1},
      {"zero pivot from a component without mass or weight", "3\n18 0.5\n0 0\n46 0.5\n\n",
       "mixcal: input line 3: the molar mass of component 2 is \"0\"" + meaningless +
           "mixcal: zero pivot: component 2 has a molar mass and a weight ratio of 0, so " +
           singular,
       1},
      {"zero pivot from two components without mass", "3\n18 0.5\n0 0.2\n0 0.3\n\n",
       "mixcal: input line 3: the molar mass of component 2 is \"0\"" + meaningless +
           "mixcal: input line 4: the molar mass of component 3 is \"0\"" + meaningless +
           "mixcal: zero pivot: components 2 and 3 have a molar mass of 0, so " + singular,
       1},
      {"zero pivot from three components without mass", "4\n18 0.5\n0 0.2\n0 0.2\n0 0.1\n\n",
       "mixcal: input line 3: the molar mass of component 2 is \"0\"" + meaningless +
           "mixcal: input line 4: the molar mass of component 3 is \"0\"" + meaningless +
           "mixcal: input line 5: the molar mass of component 4 is \"0\"" + meaningless +
           "mixcal: zero pivot: components 2, 3 and 4 have a molar mass of 0, so " + singular,
       1},
      {"zero pivot with no single cause in the input", "2\n10 1\n-10 1\n\n",
       "mixcal: input line 3: the molar mass of component 2 is \"-10\"" + meaningless +
           "mixcal: zero pivot on step 1: " + singular,
       1},
      {"zero pivot beside a component with weight 0 but a mass", "3\n10 1\n-10 1\n20 0\n\n",
       "mixcal: input line 3: the molar mass of component 2 is \"-10\"" + meaningless +
           "mixcal: zero pivot on step 1: " + singular,
       1},
  };
  // The checks in the loop are EXPECT, not ASSERT, so one failing row does not hide the results of
  // those after it.
  for (const Case& c : cases) {
    // Lasts until the end of this pass of the loop, so a failure below names its own row and no
    // earlier one.
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_program(c.input);
    // Compares the whole text, so an additional warning, a missing one or two in another order
    // fails just as a wrong word does.
    EXPECT_EQ(run.standard_error, c.warnings);
    // Needed beside the text check: a run ended by a signal after writing the right warnings has a
    // status of 128 plus the signal number, and only this line would notice it.
    EXPECT_EQ(run.exit_status, c.status);
  }
}

}  // namespace
}  // namespace mixcal
