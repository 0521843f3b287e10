#pragma once

#include <cstddef>
#include <cstdint>

#include "linalg/double_storage.h"

namespace mixcal {

// A dense rows x columns array of doubles stored column by column, entries indexed
// from 1. Zero rows or columns are allowed.
struct ColumnMajorMatrix {
  DoubleStorage storage;
  std::int32_t rows = 0;
  std::int32_t columns = 0;

  double& operator()(std::int32_t row, std::int32_t column) { return storage[offset(row, column)]; }
  const double& operator()(std::int32_t row, std::int32_t column) const {
    return storage[offset(row, column)];
  }
  // The contiguous entries of one column, for passing where a vector is expected.
  double* column_data(std::int32_t column) { return &storage[offset(1, column)]; }
  const double* column_data(std::int32_t column) const { return &storage[offset(1, column)]; }

  std::size_t offset(std::int32_t row, std::int32_t column) const {
    return static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(rows) +
           static_cast<std::size_t>(row - 1);
  }
};

}  // namespace mixcal
