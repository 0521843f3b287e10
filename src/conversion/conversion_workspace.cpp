#include "conversion/conversion_workspace.h"

#include <cstddef>

#include "console/stop.h"
#include "linalg/double_storage.h"

namespace mixcal {

bool passes_size_check(std::int32_t rows, std::int32_t columns) {
  // The extents are 32-bit, so their product cannot overflow 64 bits.
  return std::int64_t{rows} * std::int64_t{columns} <= max_array_elements;
}

namespace {

// Obtains rows x columns doubles under the size check.
DoubleStorage obtain_array(std::int32_t rows, std::int32_t columns, InitialValue initial) {
  const std::int64_t elements = std::int64_t{rows} * std::int64_t{columns};
  if (!passes_size_check(rows, columns)) {
    stop_with_message(ExitStatus::storage_failure,
                      "Integer overflow when calculating the amount of memory to allocate");
  }
  DoubleStorage storage = allocate_doubles(static_cast<std::size_t>(elements), initial);
  if (!storage) {
    stop_with_message(ExitStatus::storage_failure, storage_refused_message);
  }
  return storage;
}

Vector obtain_vector(std::int32_t size) {
  return {obtain_array(size, 1, InitialValue::unspecified), size};
}

ColumnMajorMatrix obtain_matrix(std::int32_t rows, std::int32_t columns, InitialValue initial) {
  return {obtain_array(rows, columns, initial), rows, columns};
}

}  // namespace

ConversionWorkspace obtain_workspace(std::int32_t n) {
  const std::int32_t m = n - 1;
  ConversionWorkspace workspace;
  // Obtained one by one in this order, so that the size check stops the run at the
  // first array that does not fit, before any later one is asked for.
  workspace.mole_ratio = obtain_vector(n);
  workspace.molar_weight_array = obtain_vector(n);
  workspace.reduced_molar_weight_array = obtain_matrix(1, m, InitialValue::unspecified);
  workspace.weight_ratio_array = obtain_matrix(n, 1, InitialValue::unspecified);
  // Zero-filled pages come from the system untouched, so only the diagonal costs memory.
  workspace.diag_mat = obtain_matrix(m, m, InitialValue::zero);
  workspace.full_mat = obtain_matrix(m, m, InitialValue::unspecified);
  workspace.mat = obtain_matrix(m, m, InitialValue::unspecified);
  return workspace;
}

}  // namespace mixcal
