#include "linalg/solution.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "console/console_output.h"
#include "console/program_layouts.h"
#include "console/stop.h"
#include "linalg/blocked_elimination.h"

namespace mixcal {

namespace {

[[noreturn]] void report_zero_pivot(std::int32_t step) {
  static const Layout layout = program_layout(zero_pivot_layout);
  write_fatal_error_heading();
  const std::array<FieldValue, 2> values{std::string_view("  Zero pivot on step "), step};
  write_fixed_layout_line(layout, values);
  stop_run(ExitStatus::fatal_report);
}

DoubleStorage obtain_or_stop(std::size_t count) {
  DoubleStorage storage = allocate_doubles(count, InitialValue::unspecified);
  if (!storage) {
    stop_with_message(ExitStatus::storage_failure, "Allocation would exceed memory limit");
  }
  return storage;
}

}  // namespace

void solution(const ColumnMajorMatrix& a, const double* b, double* x, std::int32_t n) {
  if (n <= 0) {
    return;
  }
  const auto order = static_cast<std::size_t>(n);
  // n * n fits size_t for any 32-bit n; a byte count that does not fit is refused.
  const DoubleStorage a_copy = obtain_or_stop(order * order);
  const DoubleStorage multipliers =
      obtain_or_stop(order * static_cast<std::size_t>(elimination_panel_width));
  std::memcpy(a_copy.get(), a.storage.get(), order * order * sizeof(double));
  std::memcpy(x, b, order * sizeof(double));

  const std::int32_t zero_step = eliminate_and_substitute(a_copy.get(), x, n, multipliers.get());
  if (zero_step != 0) {
    report_zero_pivot(zero_step);
  }
}

}  // namespace mixcal
