#include "text/number_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace mixcal {
namespace {

TEST(ParseIntegerToken, AcceptsSignedDecimalsWithin32Bits) {
  struct Case {
    const char* token;
    TokenVerdict verdict;
    std::int32_t value;
  };
  const Case cases[] = {
      {"3", TokenVerdict::ok, 3},
      {"+3", TokenVerdict::ok, 3},
      {"-5", TokenVerdict::ok, -5},
      {"007", TokenVerdict::ok, 7},
      {"2147483647", TokenVerdict::ok, 2147483647},
      {"-2147483648", TokenVerdict::ok, -2147483647 - 1},
      {"2147483648", TokenVerdict::out_of_range, 0},
      {"-2147483649", TokenVerdict::out_of_range, 0},
      {"99999999999999999999999", TokenVerdict::out_of_range, 0},
      {"", TokenVerdict::malformed, 0},
      {"-", TokenVerdict::malformed, 0},
      {"3.0", TokenVerdict::malformed, 0},
      {"3.", TokenVerdict::malformed, 0},
      {"1e2", TokenVerdict::malformed, 0},
      {"3*2", TokenVerdict::malformed, 0},
      {"abc", TokenVerdict::malformed, 0},
      {"--3", TokenVerdict::malformed, 0},
      {"0x10", TokenVerdict::malformed, 0},
  };
  for (const Case& c : cases) {
    std::int32_t value = 0;
    EXPECT_EQ(parse_integer_token(c.token, value), c.verdict) << c.token;
    if (c.verdict == TokenVerdict::ok) {
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
}

TEST(ParseRealToken, FollowsTheNumberGrammar) {
  struct Case {
    const char* token;
    TokenVerdict verdict;
    double value;
  };
  const Case cases[] = {
      {"18", TokenVerdict::ok, 18.0},
      {"18.0", TokenVerdict::ok, 18.0},
      {"1.8e1", TokenVerdict::ok, 18.0},
      {"1.8E+1", TokenVerdict::ok, 18.0},
      {"1.8d1", TokenVerdict::ok, 18.0},
      {"180D-1", TokenVerdict::ok, 18.0},
      {"18.", TokenVerdict::ok, 18.0},
      {".5", TokenVerdict::ok, 0.5},
      {"+.5", TokenVerdict::ok, 0.5},
      {"-0", TokenVerdict::ok, -0.0},
      {"0.1", TokenVerdict::ok, 0.1},
      {"1e-400", TokenVerdict::ok, 0.0},     // underflows to zero
      {"4e-320", TokenVerdict::ok, 4e-320},  // a subnormal
      {"1.7976931348623157e308", TokenVerdict::ok, 1.7976931348623157e308},
      {"1e309", TokenVerdict::out_of_range, 0},
      {"-1e400", TokenVerdict::out_of_range, 0},
      {"", TokenVerdict::malformed, 0},
      {".", TokenVerdict::malformed, 0},
      {"e5", TokenVerdict::malformed, 0},
      {"1e", TokenVerdict::malformed, 0},
      {"1e+", TokenVerdict::malformed, 0},
      {"1.2.3", TokenVerdict::malformed, 0},
      {"inf", TokenVerdict::malformed, 0},
      {"nan", TokenVerdict::malformed, 0},
      {"0x1p3", TokenVerdict::malformed, 0},
      {"2*0.5", TokenVerdict::malformed, 0},
      {"'1'", TokenVerdict::malformed, 0},
      {"1/", TokenVerdict::malformed, 0},
      {"1,5", TokenVerdict::malformed, 0},
      {"abc", TokenVerdict::malformed, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(parse_real_token(c.token, value), c.verdict) << c.token;
    if (c.verdict == TokenVerdict::ok) {
      EXPECT_EQ(value, c.value) << c.token;
      EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.token;
    }
  }
}

TEST(ParseRealToken, PrintedDoublesReadBackExactly) {
  const double samples[] = {0.1,
                            1.0 / 3.0,
                            2.0 / 3.0,
                            6.02214076e23,
                            1.602176634e-19,
                            18.015,
                            4.9406564584124654e-324,
                            2.2250738585072014e-308,
                            1.7976931348623157e308};
  for (double sample : samples) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", sample);
    double value = 0;
    ASSERT_EQ(parse_real_token(text, value), TokenVerdict::ok) << text;
    EXPECT_EQ(value, sample) << text;
  }
}

}  // namespace
}  // namespace mixcal
