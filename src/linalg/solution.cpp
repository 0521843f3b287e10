#include "linalg/solution.h"

#include <cstddef>
#include <cstring>

#include "linalg/blocked_elimination.h"
#include "linalg/double_storage.h"

namespace mixcal {

namespace {

DoubleStorage obtain_multiplier_panel(std::size_t order) {
  return allocate_doubles(order * static_cast<std::size_t>(elimination_panel_width),
                          InitialValue::unspecified);
}

}  // namespace

SolveStatus solution(const ColumnMajorMatrix& a, const double* b, double* x, std::int32_t n,
                     const SolveProgress* progress) {
  if (n <= 0) {
    return {};
  }
  const auto order = static_cast<std::size_t>(n);
  // n * n cannot overflow a 64-bit size_t for a 32-bit n; where size_t has 32 bits, the
  // conversion's size check keeps n * n below 2^29, and a byte count that does not fit
  // is refused by allocate_doubles.
  const DoubleStorage a_copy = allocate_doubles(order * order, InitialValue::unspecified);
  const DoubleStorage multipliers = obtain_multiplier_panel(order);
  if (!a_copy || !multipliers) {
    return {.storage_refused = true};
  }
  std::memcpy(a_copy.get(), a.storage.get(), order * order * sizeof(double));
  std::memcpy(x, b, order * sizeof(double));
  return {.zero_pivot_step =
              eliminate_and_substitute(a_copy.get(), x, n, multipliers.get(), progress)};
}

SolveStatus solution_consuming_matrix(ColumnMajorMatrix& a, const double* b, double* x,
                                      std::int32_t n, const SolveProgress* progress) {
  if (n <= 0) {
    return {};
  }
  const auto order = static_cast<std::size_t>(n);
  const DoubleStorage multipliers = obtain_multiplier_panel(order);
  if (!multipliers) {
    return {.storage_refused = true};
  }
  std::memcpy(x, b, order * sizeof(double));
  return {.zero_pivot_step =
              eliminate_and_substitute(a.storage.get(), x, n, multipliers.get(), progress)};
}

}  // namespace mixcal
