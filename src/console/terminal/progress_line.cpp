#include "console/terminal/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/terminal/diagnostic.h"
#include "console/terminal/web_page.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace mixcal {

namespace {

double seconds_between(ProgressClock::time_point from, ProgressClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

bool standard_error_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

bool progress_worth_showing(std::int32_t equations, double elapsed, double work_done) {
  if (equations >= long_solve_order) {
    return true;
  }
  return elapsed >= progress_interval_seconds && work_done > 0 && elapsed / work_done >= 1.0;
}

std::string format_duration(double seconds) {
  const auto whole = static_cast<long long>(std::ceil(std::max(seconds, 0.0)));
  if (whole < 60) {
    return std::to_string(whole) + " s";
  }
  if (whole < 3600) {
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
  }
  const long long minutes = (whole % 3600) / 60;
  return std::to_string(whole / 3600) + " h " + (minutes < 10 ? "0" : "") +
         std::to_string(minutes) + " min";
}

std::optional<double> estimate_seconds_left(const ProgressTimes& times, double elapsed,
                                            double work_done) {
  if (times.first_elapsed < 0 || !(work_done > times.first_work) || work_done >= 1) {
    return std::nullopt;
  }
  const double seconds_per_work = (elapsed - times.first_elapsed) / (work_done - times.first_work);
  return seconds_per_work * (1 - work_done);
}

std::string format_progress_start(std::int32_t equations) {
  return "solving " + std::to_string(equations) + " equations";
}

std::string format_progress_line(std::int32_t equations, double work_done,
                                 std::optional<double> seconds_left) {
  // Rounded down, so that 100 % means done.
  const auto percent = static_cast<int>(std::floor(work_done * 100));
  std::string text = format_progress_start(equations) + ": " + std::to_string(percent) + " %";
  if (seconds_left) {
    text += " (" + format_duration(*seconds_left) + " left)";
  }
  return text;
}

namespace {

// Records the first panel's report; whether the interval since the last text is over.
bool rewrite_due(ProgressTimes& times, double elapsed, double work_done) {
  if (times.first_elapsed < 0) {
    times.first_elapsed = elapsed;
    times.first_work = work_done;
  }
  return times.last_written < 0 || elapsed - times.last_written >= progress_interval_seconds;
}

std::string text_now(ProgressTimes& times, std::int32_t equations, double elapsed,
                     double work_done) {
  times.last_written = elapsed;
  return format_progress_line(equations, work_done,
                              estimate_seconds_left(times, elapsed, work_done));
}

}  // namespace

std::optional<std::string> progress_text_after_panel(ProgressTimes& times, std::int32_t equations,
                                                     double elapsed, double work_done) {
  if (!rewrite_due(times, elapsed, work_done) ||
      !progress_worth_showing(equations, elapsed, work_done)) {
    return std::nullopt;
  }
  return text_now(times, equations, elapsed, work_done);
}

std::optional<std::string> page_progress_after_panel(ProgressTimes& times,
                                                     std::int32_t equations, double elapsed,
                                                     double work_done) {
  if (!rewrite_due(times, elapsed, work_done)) {
    return std::nullopt;
  }
  return text_now(times, equations, elapsed, work_done);
}

ProgressLine start_progress_line(std::int32_t equations) {
  ProgressLine line;
  line.equations = equations;
  line.on_terminal = standard_error_is_terminal();
  line.to_page = page_listens();
  line.started = ProgressClock::now();
  // The page shows that a solve has begun, and of how many equations.
  if (line.to_page) {
    tell_page_progress(0.0, format_progress_start(equations));
  }
  return line;
}

void progress_panel_done(void* context, double work_done) {
  auto& line = *static_cast<ProgressLine*>(context);
  if (!line.on_terminal && !line.to_page) {
    return;
  }
  const double elapsed = seconds_between(line.started, ProgressClock::now());
  if (line.to_page) {
    if (const std::optional<std::string> words =
            page_progress_after_panel(line.page_times, line.equations, elapsed, work_done)) {
      tell_page_progress(work_done, *words);
    }
  }
  if (!line.on_terminal) {
    return;
  }
  const std::optional<std::string> shown =
      progress_text_after_panel(line.times, line.equations, elapsed, work_done);
  if (!shown) {
    return;
  }
  line.shown_width = rewrite_diagnostic_in_place(*shown, line.shown_width);
}

void clear_progress_line(ProgressLine& line) {
  if (line.shown_width == 0) {
    return;
  }
  erase_diagnostic_in_place(line.shown_width);
  line.shown_width = 0;
  line.times.last_written = -1;
}

}  // namespace mixcal
