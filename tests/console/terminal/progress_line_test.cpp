#include "console/terminal/progress_line.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace mixcal {
namespace {

TEST(ProgressLine, SaysHowFarAndHowLongIsLeft) {
  struct Case {
    std::int32_t equations;
    double work_done;
    std::optional<double> seconds_left;
    std::string text;
  };
  const Case cases[] = {
      {23170, 0.43, 755.5, "solving 23170 equations: 43 % (12 min 36 s left)"},
      {2999, 0.031, 1.2, "solving 2999 equations: 3 % (2 s left)"},
      {2999, 0.999, 0.004, "solving 2999 equations: 99 % (1 s left)"},  // rounded down and up
      {2999, 0.031, std::nullopt, "solving 2999 equations: 3 %"},       // no rate measured yet
      {2999, 1.0, std::nullopt, "solving 2999 equations: 100 %"},
      {23170, 0.0001, 29997, "solving 23170 equations: 0 % (8 h 19 min left)"},
      {23170, 0.015, 7748.7, "solving 23170 equations: 1 % (2 h 09 min left)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_progress_line(c.equations, c.work_done, c.seconds_left), c.text);
  }
}

// The reports of one solve of 2999 equations on this project's CI machine: seconds
// since the line's clock started, and the share of the work done. The first panel's
// report comes late, after the system was assembled and copied.
constexpr std::pair<double, double> recorded_solve[] = {
    {0.9095, 0.031670}, {1.0096, 0.062665}, {1.1086, 0.092991}, {1.2056, 0.122655},
    {1.3014, 0.151666}, {1.3938, 0.180030}, {1.4838, 0.207755}, {1.5735, 0.234847},
    {1.6598, 0.261315}, {1.7438, 0.287165}, {1.8274, 0.312405}, {1.9084, 0.337043},
    {1.9874, 0.361084}, {2.0638, 0.384537}, {2.1386, 0.407409}, {2.2145, 0.429707},
    {2.2849, 0.451439}, {2.3533, 0.472611}, {2.4198, 0.493232}, {2.4847, 0.513308},
    {2.5474, 0.532846}, {2.6074, 0.551855}, {2.6665, 0.570341}, {2.7246, 0.588311},
    {2.7946, 0.605773}, {2.8742, 0.622734}, {2.9479, 0.639202}, {3.0186, 0.655183},
    {3.0897, 0.670685}, {3.1570, 0.685716}, {3.2247, 0.700282}, {3.2898, 0.714391},
    {3.3530, 0.728050}, {3.4181, 0.741266}, {3.4785, 0.754048}, {3.5337, 0.766401},
    {3.5856, 0.778333}, {3.6397, 0.789852}, {3.6949, 0.800965}, {3.7479, 0.811679},
    {3.7981, 0.822002}, {3.8464, 0.831940}, {3.8932, 0.841501}, {3.9380, 0.850693},
    {3.9789, 0.859522}, {4.0200, 0.867996}, {4.0592, 0.876122}, {4.0957, 0.883908},
    {4.1289, 0.891360}, {4.1612, 0.898487}, {4.1938, 0.905294}, {4.2247, 0.911791},
    {4.2545, 0.917983}, {4.2825, 0.923879}, {4.3099, 0.929485}, {4.3354, 0.934808},
    {4.3592, 0.939857}, {4.3818, 0.944638}, {4.4035, 0.949159}, {4.4245, 0.953427},
    {4.4438, 0.957449}, {4.4616, 0.961232}, {4.4787, 0.964785}, {4.4936, 0.968113},
    {4.5083, 0.971225}, {4.5224, 0.974127}, {4.5353, 0.976828}, {4.5474, 0.979333},
    {4.5588, 0.981652}, {4.5694, 0.983790}, {4.5794, 0.985755}, {4.5883, 0.987554},
    {4.5966, 0.989195}, {4.6040, 0.990686}, {4.6106, 0.992032}, {4.6166, 0.993242},
    {4.6221, 0.994323}, {4.6267, 0.995282}, {4.6309, 0.996126}, {4.6346, 0.996863},
    {4.6379, 0.997500}, {4.6407, 0.998045}, {4.6430, 0.998504}, {4.6450, 0.998885},
    {4.6467, 0.999195}, {4.6480, 0.999441}, {4.6490, 0.999632}, {4.6498, 0.999773},
    {4.6505, 0.999872}, {4.6509, 0.999938}, {4.6511, 0.999976}, {4.6513, 0.999994},
    {4.6514, 1.000000},
};

// Every time left the line shows is within a factor of 1.5 of the time the solve really
// took from there, the first one included; the first line, before any rate is known,
// shows none. (From the clock's start, the first estimate would be 28 s for 3.7 s.)
TEST(ProgressLine, EstimatesTheTimeLeftFromTheRateAfterTheFirstPanel) {
  const double end = std::end(recorded_solve)[-1].first;
  ProgressTimes times;
  int lines = 0;
  int estimates = 0;
  for (const auto& [elapsed, work_done] : recorded_solve) {
    const std::optional<std::string> text =
        progress_text_after_panel(times, 2999, elapsed, work_done);
    if (!text) {
      continue;
    }
    ++lines;
    const std::optional<double> left = estimate_seconds_left(times, elapsed, work_done);
    EXPECT_EQ(left.has_value(), lines > 1) << *text;
    if (left && work_done < 0.99) {
      ++estimates;
      const double actual = end - elapsed;
      EXPECT_LE(*left, 1.5 * actual) << *text << " at " << elapsed << " s";
      EXPECT_GE(*left, actual / 1.5) << *text << " at " << elapsed << " s";
    }
  }
  // A rewrite at most every quarter second: about four a second over 3.7 s.
  EXPECT_GE(lines, 12);
  EXPECT_LE(lines, 16);
  EXPECT_GE(estimates, 10);
}

TEST(ProgressLine, DurationsInWholeSecondsRoundedUp) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {{0, "0 s"},           {0.2, "1 s"},         {59, "59 s"},
                        {59.5, "1 min 0 s"},  {760, "12 min 40 s"}, {3599, "59 min 59 s"},
                        {3600, "1 h 00 min"}, {7500, "2 h 05 min"}, {-3, "0 s"}};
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
