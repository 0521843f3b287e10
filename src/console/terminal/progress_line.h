#pragma once

// A line on the terminal that says how far a long solve is, e.g.
//   mixcal: solving 23170 equations: 43 % (12 min 40 s left)
// written on standard error and rewritten in place (a carriage return) a few times a
// second at most, then cleared, so that the terminal ends up showing exactly what it
// would without it. Nothing at all is written when standard error is not a terminal,
// or when the solve is not expected to take about a second or more.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mixcal {

using ProgressClock = std::chrono::steady_clock;

// When the line was written and how fast the solve goes, in seconds since it started.
struct ProgressTimes {
  // The first panel's report: the time before it (assembling the system, taking its
  // working copy) says nothing of the rate, so the rate is measured from here.
  double first_elapsed = -1;  // -1 before the first report
  double first_work = 0;
  double last_written = -1;  // -1 while no line is shown
};

struct ProgressLine {
  std::int32_t equations = 0;
  bool on_terminal = false;  // standard error is a terminal
  bool to_page = false;      // a web page listens for the program's progress
  ProgressClock::time_point started{};
  ProgressTimes times;
  ProgressTimes page_times;  // of the words told to the page
  std::size_t shown_width = 0;  // columns the line takes now; 0 when none is shown
};

// Orders from which a solve takes about a second or more even on the fastest path, so
// that the line is shown from its first panel on.
inline constexpr std::int32_t long_solve_order = 2000;

// Shortest time between two rewrites of the line.
inline constexpr double progress_interval_seconds = 0.25;

// Whether a solve of `equations` that has done `work_done` of its work (0 to 1) in
// `elapsed` seconds deserves a line: it is large, or it is on its way to take a second
// or more and has run for a quarter of one.
bool progress_worth_showing(std::int32_t equations, double elapsed, double work_done);

// "40 s", "12 min 40 s", "2 h 05 min": a duration in whole seconds, rounded up.
std::string format_duration(double seconds);

// The time left, from the rate since the first panel's report; nothing until a
// second report has measured it.
std::optional<double> estimate_seconds_left(const ProgressTimes& times, double elapsed,
                                            double work_done);

// "solving N equations": what is said of a solve before its first panel is done.
std::string format_progress_start(std::int32_t equations);

// The line's text: "solving N equations: P %", then " (T left)" when the time left is
// known. Without the "mixcal: " prefix.
std::string format_progress_line(std::int32_t equations, double work_done,
                                 std::optional<double> seconds_left);

// After a panel, `elapsed` seconds into the solve with `work_done` of its work (0 to
// 1) done: the text the line should show now, or nothing when a rewrite is not due or
// the solve does not deserve a line. Records what it decided in `times`.
std::optional<std::string> progress_text_after_panel(ProgressTimes& times, std::int32_t equations,
                                                     double elapsed, double work_done);

// The words for the web page after a panel: the line's, whether or not the solve
// deserves a line (the page decides when to show them), due at the first panel and
// then as often as the line is rewritten; nothing when they are not due.
std::optional<std::string> page_progress_after_panel(ProgressTimes& times,
                                                     std::int32_t equations, double elapsed,
                                                     double work_done);

// Starts the clock for a solve of `equations`.
ProgressLine start_progress_line(std::int32_t equations);

// Called after each panel of the solve (through SolveProgress): writes or rewrites the
// line when it is due. `line` is the ProgressLine.
void progress_panel_done(void* line, double work_done);

// Removes the line, if one is shown, leaving the cursor where the line began.
void clear_progress_line(ProgressLine& line);

}  // namespace mixcal
