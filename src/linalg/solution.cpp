#include "linalg/solution.h"

#include <cstddef>
#include <cstring>

#include "linalg/blocked_elimination.h"
#include "linalg/storage_or_stop.h"

namespace mixcal {

std::int32_t solution(const ColumnMajorMatrix& a, const double* b, double* x, std::int32_t n,
                      const SolveProgress* progress) {
  if (n <= 0) {
    return 0;
  }
  const auto order = static_cast<std::size_t>(n);
  // n * n cannot overflow a 64-bit size_t for a 32-bit n.
  const DoubleStorage a_copy = obtain_doubles_or_stop(order * order, InitialValue::unspecified);
  const DoubleStorage multipliers = obtain_doubles_or_stop(
      order * static_cast<std::size_t>(elimination_panel_width), InitialValue::unspecified);
  std::memcpy(a_copy.get(), a.storage.get(), order * order * sizeof(double));
  std::memcpy(x, b, order * sizeof(double));
  return eliminate_and_substitute(a_copy.get(), x, n, multipliers.get(), progress);
}

}  // namespace mixcal
