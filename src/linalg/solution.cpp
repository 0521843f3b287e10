#include "linalg/solution.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "console/fatal_report.h"
#include "console/program_layouts.h"
#include "linalg/blocked_elimination.h"
#include "linalg/storage_or_stop.h"

namespace mixcal {

namespace {

[[noreturn]] void report_zero_pivot(std::int32_t step) {
  const std::array<FieldValue, 2> detail{std::string_view("  Zero pivot on step "), step};
  stop_with_fatal_report(zero_pivot_layout, detail);
}

}  // namespace

void solution(const ColumnMajorMatrix& a, const double* b, double* x, std::int32_t n) {
  if (n <= 0) {
    return;
  }
  const auto order = static_cast<std::size_t>(n);
  // n * n fits size_t for any 32-bit n; a byte count that does not fit is refused.
  const DoubleStorage a_copy = obtain_doubles_or_stop(order * order, InitialValue::unspecified);
  const DoubleStorage multipliers = obtain_doubles_or_stop(
      order * static_cast<std::size_t>(elimination_panel_width), InitialValue::unspecified);
  std::memcpy(a_copy.get(), a.storage.get(), order * order * sizeof(double));
  std::memcpy(x, b, order * sizeof(double));

  const std::int32_t zero_step = eliminate_and_substitute(a_copy.get(), x, n, multipliers.get());
  if (zero_step != 0) {
    report_zero_pivot(zero_step);
  }
}

}  // namespace mixcal
