// Input that the reading rules accept but that likely means something else is named on
// standard error, one line each, while standard output and the status stay those of
// the rules. Clean input gives no warning at all.

#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace mixcal {
namespace {

using testing::ProgramRun;
using testing::run_program;

TEST(InputWarnings, NameWhatWasSetAsideOrLooksMisread) {
  struct Case {
    const char* name;
    std::string input;
    std::string warnings;  // standard error, whole
  };
  const std::string comma_advice =
      " values: a comma separates values (write decimals with a point, thousands without a "
      "separator)\n";
  const Case cases[] = {
      // Clean input, in every layout the rules allow.
      {"points, commas and blanks", "2\n10,0.2\n20 , 0.8\n\n", ""},
      {"comma and blank after a value", "2\n10, 0.2\n20 ,0.8,\n\n", ""},
      {"tabs and trailing blanks", "2\t\n10\t0.2  \n\t20\t0.8\t\n\n", ""},
      {"pair over two lines", "2\n10\n0.2\n20,\n0.8\n\n", ""},
      {"CR LF line ends", "2\r\n10 0.2\r\n20 0.8\r\n\r\n", ""},
      {"byte-order mark",
       "\xef\xbb\xbf"
       "2\r\n10 0.2\r\n20 0.8\r\n\r\n",
       ""},
      {"separators alone on the Enter line", "1\n18 0.7\n  , \n", ""},
      {"exponent with a comma after it", "1\n1.8e1,0.7\n\n", ""},
      // Values set aside.
      {"decimal commas", "2\n46,069 40\n18,015 60\n\n",
       "mixcal: input line 2: \"46,069\" was read as 2" + comma_advice +
           "mixcal: input line 2: ignored \"40\" after the weight ratio of component 1\n"
           "mixcal: input line 3: \"18,015\" was read as 2" +
           comma_advice +
           "mixcal: input line 3: ignored \"60\" after the weight ratio of component 2\n"},
      {"thousands separator", "1\n1,000 20\n\n",
       "mixcal: input line 2: \"1,000\" was read as 2" + comma_advice +
           "mixcal: input line 2: ignored \"20\" after the weight ratio of component 1\n"},
      {"two thousands separators on the count line", "1,000,000\n",
       "mixcal: input line 1: \"1,000,000\" was read as 3" + comma_advice +
           "mixcal: input line 1: ignored \"000,000\" after the number of components (a whole "
           "number)\n"
           "mixcal: end of input: expected the molar mass of component 1\n"},
      {"decimal comma for a weight ratio", "1\n18 10,5\n\n",
       "mixcal: input line 2: \"10,5\" was read as 2" + comma_advice +
           "mixcal: input line 2: ignored \"5\" after the weight ratio of component 1\n"},
      {"several components on one line", "2\n10 0.2 20 0.8\n20 0.8\n\n",
       "mixcal: input line 2: ignored \"20 0.8\" after the weight ratio of component 1\n"},
      {"one line more than the count", "2\n10 0.2\n20 0.8\n40 0.5\n",
       "mixcal: input line 4: \"40 0.5\" was taken as the Enter to exit, not as data\n"},
      {"rest of the count line", "1 18 0.7\n18 0.7\n\n",
       "mixcal: input line 1: ignored \"18 0.7\" after the number of components (a whole "
       "number)\n"},
      {"long rest quoted in part", "1\n18 0.7 " + std::string(100, '9') + "\n\n",
       "mixcal: input line 2: ignored \"" + std::string(40, '9') +
           "...\" after the weight ratio of component 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_program(c.input);
    EXPECT_EQ(run.standard_error, c.warnings);
    const bool ends_early = c.warnings.find("end of input") != std::string::npos;
    EXPECT_EQ(run.exit_status, ends_early ? 2 : 0);
  }
}

}  // namespace
}  // namespace mixcal
