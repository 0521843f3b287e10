/*
 * Turns nested initializer lists into a column-major matrix, allocated zeroed and then filled by
 * 1-based row and column.
 */
#pragma once

// Builds test matrices from rows written out as they are read.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "linalg/column_major_matrix.h"

namespace mixcal::testing {

inline ColumnMajorMatrix allocate_matrix(std::int32_t rows, std::int32_t columns) {
  return {allocate_doubles(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns),
                           InitialValue::zero),
          rows, columns};
}

inline ColumnMajorMatrix matrix_from_rows(
    std::initializer_list<std::initializer_list<double>> rows) {
  const auto row_count = static_cast<std::int32_t>(rows.size());
  // The first row sets the width, so there must be one, and no later row may be longer. With {{1,
  // 2}, {3, 4}}, 3 lands at (2, 1).
  const auto column_count = static_cast<std::int32_t>(rows.begin()->size());
  ColumnMajorMatrix matrix = allocate_matrix(row_count, column_count);
  std::int32_t r = 1;
  for (const auto& row : rows) {
    std::int32_t c = 1;
    for (double value : row) {
      matrix(r, c++) = value;
    }
    ++r;
  }
  return matrix;
}

}  // namespace mixcal::testing
