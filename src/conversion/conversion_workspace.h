#pragma once

#include <cstdint>
#include <string_view>

#include "linalg/column_major_matrix.h"
#include "linalg/vector.h"

namespace mixcal {

// Largest element count of one workspace array: its size in bytes, at 8 bytes per
// element, still fits in 32 bits.
inline constexpr std::int64_t max_array_elements = 0x1FFFFFFF;

// The report of memory refused, by the workspace or by the solver's working storage.
inline constexpr std::string_view storage_refused_message = "Allocation would exceed memory limit";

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
  ColumnMajorMatrix full_mat;                    // (n-1) x (n-1): w(i+1) * (1 - M(j+1)/M(1))
  ColumnMajorMatrix mat;                         // (n-1) x (n-1): diag_mat + full_mat
};

// Obtains the seven arrays for n >= 1 components, in the order declared above, with
// diag_mat filled with zeros and the rest left unset. Each array's element count is
// checked first: above max_array_elements the run stops with "Integer overflow when
// calculating the amount of memory to allocate"; a refused request stops it with
// storage_refused_message (both ExitStatus::storage_failure).
ConversionWorkspace obtain_workspace(std::int32_t n);

}  // namespace mixcal
