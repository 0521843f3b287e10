#include "console/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/terminal.h"

namespace mixcal {

namespace {

double seconds_between(ProgressClock::time_point from, ProgressClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void write_to_terminal(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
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

std::string format_progress_line(std::int32_t equations, double elapsed, double work_done) {
  // Rounded down, so that 100 % means done.
  const auto percent = static_cast<int>(std::floor(work_done * 100));
  std::string text = "solving " + std::to_string(equations) + " equations: " +
                     std::to_string(percent) + " %";
  if (work_done > 0 && work_done < 1) {
    text += " (" + format_duration(elapsed * (1 - work_done) / work_done) + " left)";
  }
  return text;
}

ProgressLine start_progress_line(std::int32_t equations) {
  ProgressLine line;
  line.equations = equations;
  line.on_terminal = standard_error_is_terminal();
  line.started = ProgressClock::now();
  return line;
}

void progress_panel_done(void* context, double work_done) {
  auto& line = *static_cast<ProgressLine*>(context);
  if (!line.on_terminal) {
    return;
  }
  const ProgressClock::time_point now = ProgressClock::now();
  const bool due = line.shown_width == 0 ||
                   seconds_between(line.last_written, now) >= progress_interval_seconds;
  const double elapsed = seconds_between(line.started, now);
  if (!due || !progress_worth_showing(line.equations, elapsed, work_done)) {
    return;
  }
  const std::string text = "mixcal: " + format_progress_line(line.equations, elapsed, work_done);
  // Blanks cover what is left of a longer line written before.
  const std::size_t cover = line.shown_width > text.size() ? line.shown_width - text.size() : 0;
  write_to_terminal("\r" + text + std::string(cover, ' '));
  line.shown_width = text.size() + cover;
  line.last_written = now;
}

void clear_progress_line(ProgressLine& line) {
  if (line.shown_width == 0) {
    return;
  }
  write_to_terminal("\r" + std::string(line.shown_width, ' ') + "\r");
  line.shown_width = 0;
}

}  // namespace mixcal
