#include "console/format/field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mixcal {
namespace {

struct FixedCase {
  double value;
  int width;
  int digits;
  const char* expected;
};

TEST(FormatFixedField, RoundsAlignsAndOverflowsAsTheReportNeeds) {
  const double inf = std::numeric_limits<double>::infinity();
  const FixedCase cases[] = {
      {0.5, 6, 4, "0.5000"},
      {-0.25, 6, 4, "-.2500"},  // no free column for the leading 0
      {0.4210526315789474, 6, 4, "0.4211"},
      {1.0, 6, 4, "1.0000"},
      {9.99994, 6, 4, "9.9999"},
      {9.99995, 6, 4, "******"},  // rounds to 10.0000: seven columns
      {10.0, 6, 4, "******"},
      {-0.99994, 6, 4, "-.9999"},
      {-0.99995, 6, 4, "******"},  // rounds to -1.0000
      {-1.0, 6, 4, "******"},
      {-0.0, 6, 4, "-.0000"},      // negative zero keeps its sign
      {-0.00004, 6, 4, "-.0000"},  // a negative that rounds to zero keeps it too
      {0.0, 6, 4, "0.0000"},
      {18.0, 7, 2, "  18.00"},
      {9999.99, 7, 2, "9999.99"},
      {9999.995, 7, 2, "*******"},  // the nearest double is above the tie: 10000.00
      {-999.99, 7, 2, "-999.99"},
      {-1000.0, 7, 2, "*******"},
      {-0.5, 7, 2, "  -0.50"},
      {1e300, 7, 2, "*******"},
      {5e-324, 7, 2, "   0.00"},
      {-5e-324, 7, 2, "  -0.00"},
      // exact binary ties round away from zero
      {0.125, 5, 2, " 0.13"},
      {-0.125, 5, 2, "-0.13"},
      {2.5, 3, 0, " 3."},
      {0.375, 6, 2, "  0.38"},
      // not exact ties: the binary value decides
      {0.145, 6, 2, "  0.14"},  // the double is 0.14499999999999999
      {1.005, 6, 2, "  1.00"},  // 1.00499999999999989...
      {2.675, 6, 2, "  2.67"},
      {0.615, 6, 2, "  0.61"},
      {std::nan(""), 6, 4, "   NaN"},
      {inf, 6, 4, "   Inf"},
      {-inf, 6, 4, "  -Inf"},
      {-inf, 3, 1, "***"},
      {123456789012345678.0, 30, 9, "  123456789012345680.000000000"},
      {0.1, 30, 9, "                   0.100000000"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(format_fixed_field(c.value, c.width, c.digits), c.expected)
        << "value " << c.value << " in F" << c.width << "." << c.digits;
  }
}

TEST(FormatIntegerField, AlignsAndFillsWithAsterisksWhenTooWide) {
  EXPECT_EQ(format_integer_field(1, 2), " 1");
  EXPECT_EQ(format_integer_field(99, 2), "99");
  EXPECT_EQ(format_integer_field(100, 2), "**");
  EXPECT_EQ(format_integer_field(-5, 2), "-5");
  EXPECT_EQ(format_integer_field(-10, 2), "**");
  EXPECT_EQ(format_integer_field(2, 8), "       2");
  EXPECT_EQ(format_integer_field(2147483647, 8), "********");
  EXPECT_EQ(format_integer_field(-2147483648LL, 11), "-2147483648");
}

}  // namespace
}  // namespace mixcal
