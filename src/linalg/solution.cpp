#include "linalg/solution.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "console/console_output.h"
#include "console/program_layouts.h"
#include "console/stop.h"
#include "linalg/extended.h"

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

  // 1. Working copies: a_copy of a, x of b.
  ColumnMajorMatrix a_copy{obtain_or_stop(order * order), n, n};
  const DoubleStorage row = obtain_or_stop(order);
  // The negated multiplier of each row below the pivot; rows whose entry in the pivot
  // column is already zero are not updated at all.
  const DoubleStorage multiplier = obtain_or_stop(order);
  std::memcpy(a_copy.storage.get(), a.storage.get(), order * order * sizeof(double));
  std::memcpy(x, b, order * sizeof(double));

  for (std::int32_t k = 1; k <= n; ++k) {
    // 2.1 Pivot search: strictly larger magnitude wins, so the top row wins ties and a
    // NaN never does.
    std::int32_t p = k;
    for (std::int32_t i = k + 1; i <= n; ++i) {
      if (std::fabs(a_copy(i, k)) > std::fabs(a_copy(p, k))) {
        p = i;
      }
    }
    // 2.2 Zero test, either sign of zero.
    if (a_copy(p, k) == 0.0) {
      report_zero_pivot(k);
    }
    // 2.3 Exchange the whole rows k and p through `row`, and x(k) with x(p).
    if (p != k) {
      for (std::int32_t c = 1; c <= n; ++c) {
        row[static_cast<std::size_t>(c - 1)] = a_copy(k, c);
      }
      for (std::int32_t c = 1; c <= n; ++c) {
        a_copy(k, c) = a_copy(p, c);
      }
      for (std::int32_t c = 1; c <= n; ++c) {
        a_copy(p, c) = row[static_cast<std::size_t>(c - 1)];
      }
      const double t = x[k - 1];
      x[k - 1] = x[p - 1];
      x[p - 1] = t;
    }
    // 2.4 Normalise row k to a unit diagonal.
    const double d = a_copy(k, k);
    for (std::int32_t c = k + 1; c <= n; ++c) {
      a_copy(k, c) = quotient(a_copy(k, c), d);
    }
    x[k - 1] = quotient(x[k - 1], d);
    a_copy(k, k) = 1.0;

    // 2.5 Eliminate below the pivot. Each entry sees the same single update whatever
    // the loop order, so the columns are walked in storage order.
    for (std::int32_t i = k + 1; i <= n; ++i) {
      const double entry = a_copy(i, k);
      multiplier[static_cast<std::size_t>(i - 1)] = entry == 0.0 ? 0.0 : -entry;
      if (entry != 0.0) {
        a_copy(i, k) = 0.0;
      }
    }
    for (std::int32_t c = k + 1; c <= n; ++c) {
      const double pivot_row_entry = a_copy(k, c);
      for (std::int32_t i = k + 1; i <= n; ++i) {
        const double t = multiplier[static_cast<std::size_t>(i - 1)];
        if (t != 0.0) {
          a_copy(i, c) = multiply_add(a_copy(i, c), t, pivot_row_entry);
        }
      }
    }
    for (std::int32_t i = k + 1; i <= n; ++i) {
      const double t = multiplier[static_cast<std::size_t>(i - 1)];
      if (t != 0.0) {
        x[i - 1] = multiply_add(x[i - 1], x[k - 1], t);
      }
    }
  }

  // 3. Back substitution, column by column; the unit diagonal needs no division.
  for (std::int32_t j = n; j >= 2; --j) {
    const double xj = x[j - 1];
    for (std::int32_t r = 1; r <= j - 1; ++r) {
      x[r - 1] = multiply_subtract(x[r - 1], a_copy(r, j), xj);
    }
  }
  // 4. a_copy, row and multiplier are released here.
}

}  // namespace mixcal
