#include "conversion/conversion_workspace.h"

#include <cstddef>

#include "linalg/double_storage.h"

namespace mixcal {

bool passes_size_check(std::int32_t rows, std::int32_t columns) {
  // The extents are 32-bit, so their product cannot overflow 64 bits.
  return std::int64_t{rows} * std::int64_t{columns} <= max_array_elements;
}

namespace {

// Obtains rows x columns doubles under the size check into `storage`.
StorageStatus obtain_array(std::int32_t rows, std::int32_t columns, InitialValue initial,
                           DoubleStorage& storage) {
  if (!passes_size_check(rows, columns)) {
    return StorageStatus::too_large;
  }
  const std::int64_t elements = std::int64_t{rows} * std::int64_t{columns};
  storage = allocate_doubles(static_cast<std::size_t>(elements), initial);
  return storage ? StorageStatus::obtained : StorageStatus::refused;
}

StorageStatus obtain_vector(std::int32_t size, Vector& vector) {
  vector.size = size;
  return obtain_array(size, 1, InitialValue::unspecified, vector.storage);
}

StorageStatus obtain_matrix(std::int32_t rows, std::int32_t columns, InitialValue initial,
                            ColumnMajorMatrix& matrix) {
  matrix.rows = rows;
  matrix.columns = columns;
  return obtain_array(rows, columns, initial, matrix.storage);
}

}  // namespace

StorageStatus obtain_workspace(std::int32_t n, ConversionWorkspace& workspace) {
  const std::int32_t m = n - 1;
  // Zero-filled pages come from the system untouched, so only diag_mat's diagonal
  // costs memory.
  const auto unset = InitialValue::unspecified;
  // One by one in this order, so that the first array that does not fit is the one
  // reported, before any later one is asked for.
  constexpr StorageStatus obtained = StorageStatus::obtained;
  StorageStatus status = obtain_vector(n, workspace.mole_ratio);
  if (status == obtained) {
    status = obtain_vector(n, workspace.molar_weight_array);
  }
  if (status == obtained) {
    status = obtain_matrix(1, m, unset, workspace.reduced_molar_weight_array);
  }
  if (status == obtained) {
    status = obtain_matrix(n, 1, unset, workspace.weight_ratio_array);
  }
  if (status == obtained) {
    status = obtain_matrix(m, m, InitialValue::zero, workspace.diag_mat);
  }
  if (status == obtained) {
    status = obtain_matrix(m, m, unset, workspace.full_mat);
  }
  if (status == obtained) {
    status = obtain_matrix(m, m, unset, workspace.mat);
  }
  return status;
}

}  // namespace mixcal
