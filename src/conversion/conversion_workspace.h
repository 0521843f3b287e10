#pragma once

#include <cstdint>

#include "linalg/column_major_matrix.h"
#include "linalg/vector.h"

namespace mixcal {

// Largest element count of one workspace array: its size in bytes, at 8 bytes per
// element, still fits in 32 bits.
inline constexpr std::int64_t max_array_elements = 0x1FFFFFFF;

// The most components whose workspace passes the size check: the least n whose square
// is over the limit, the largest arrays being (n-1) x (n-1).
inline constexpr std::int32_t max_workspace_components = [] {
  std::int64_t n = 1;
  while (n * n <= max_array_elements) {
    ++n;
  }
  return static_cast<std::int32_t>(n);
}();

// Why storage could not be obtained: an array over the size check, or a request the
// system refused (for the workspace or for the solver's panel of multipliers).
enum class StorageStatus { obtained, too_large, refused };

// Whether an array of rows x columns elements (both >= 0) is within max_array_elements.
bool passes_size_check(std::int32_t rows, std::int32_t columns);

// The numbers of one conversion of n components. M below is molar_weight_array and w
// column 1 of weight_ratio_array after normalisation.
struct ConversionWorkspace {
  Vector mole_ratio;                             // n: the result
  Vector molar_weight_array;                     // n: molar masses as typed
  ColumnMajorMatrix reduced_molar_weight_array;  // 1 x (n-1): 1 - M(j+1)/M(1)
  ColumnMajorMatrix weight_ratio_array;          // n x 1: typed, then normalised
  ColumnMajorMatrix diag_mat;                    // (n-1) x (n-1): M(j+1)/M(1) on the diagonal
  ColumnMajorMatrix full_mat;                    // (n-1) x (n-1): obtained, never written
  ColumnMajorMatrix mat;                         // (n-1) x (n-1): diag_mat + full_mat
};
// Only mat is ever filled: the products w(i+1) * (1 - M(j+1)/M(1)) that full_mat
// stands for go straight into it, and diag_mat is written on its diagonal only, so
// those two cost address space, not memory.

// Obtains the seven arrays for n >= 1 components into `workspace`, in the order
// declared above, with diag_mat filled with zeros and the rest left unset. Each array's
// element count is checked first. Returns at the first array over max_array_elements
// (too_large) or refused (refused), with the arrays before it obtained and the rest
// left empty.
[[nodiscard]] StorageStatus obtain_workspace(std::int32_t n, ConversionWorkspace& workspace);

}  // namespace mixcal
