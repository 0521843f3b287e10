#include "console/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace mixcal {
namespace {

TEST(ProgressLine, SaysHowFarAndHowLongIsLeft) {
  struct Case {
    std::int32_t equations;
    double elapsed;
    double work_done;
    std::string text;
  };
  const Case cases[] = {
      {23170, 570, 0.43, "solving 23170 equations: 43 % (12 min 36 s left)"},
      {2999, 0.05, 0.031, "solving 2999 equations: 3 % (2 s left)"},
      {2999, 3.9, 0.999, "solving 2999 equations: 99 % (1 s left)"},  // rounded down and up
      {2999, 4.0, 1.0, "solving 2999 equations: 100 %"},
      {23170, 3, 0.0001, "solving 23170 equations: 0 % (8 h 19 min left)"},
      {23170, 118, 0.015, "solving 23170 equations: 1 % (2 h 09 min left)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_progress_line(c.equations, c.elapsed, c.work_done), c.text);
  }
}

TEST(ProgressLine, DurationsInWholeSecondsRoundedUp) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {{0, "0 s"},           {0.2, "1 s"},           {59, "59 s"},
                        {59.5, "1 min 0 s"},  {760, "12 min 40 s"},   {3599, "59 min 59 s"},
                        {3600, "1 h 00 min"}, {7500, "2 h 05 min"},   {-3, "0 s"}};
  for (const Case& c : cases) {
    EXPECT_EQ(format_duration(c.seconds), c.text) << c.seconds;
  }
}

TEST(ProgressLine, ShownForALargeOrderOrASolveOnItsWayToASecond) {
  struct Case {
    const char* name;
    std::int32_t equations;
    double elapsed;
    double work_done;
    bool shown;
  };
  const Case cases[] = {
      {"large order, first panel", long_solve_order, 0.001, 0.05, true},
      {"small and quick", 2, 0.0001, 1.0, false},
      {"not yet a quarter second", 500, 0.2, 0.01, false},
      {"slow build, on its way to a second", 500, 0.3, 0.2, true},
      {"a quarter second, done in half a second", 1999, 0.25, 0.5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_worth_showing(c.equations, c.elapsed, c.work_done), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace mixcal
