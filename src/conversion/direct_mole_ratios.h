#pragma once

#include <vector>

#include "linalg/column_major_matrix.h"
#include "linalg/vector.h"

namespace mixcal {

// The mole ratios by the direct quotient x(i) = (w(i) / M(i)) / sum_j (w(j) / M(j)),
// in plain double arithmetic: an independent check on the digits of the solve, which
// cannot resolve a ratio far smaller than its own rounding error (component 1's, one
// minus the others, least of all).
//
// `reliable` says that every x(i) is within a relative 2^-30 of the exact quotient:
// every term w(j) / M(j) is a normal double or zero, and the sum does not cancel more
// than the bound allows. Physical input (positive molar masses, weight ratios of 0 or
// more) always passes unless a term underflows; negative values may cancel and fail.
// Empty `value` when not reliable.
struct DirectMoleRatios {
  std::vector<double> value;  // component i at index i - 1
  bool reliable = false;
};

DirectMoleRatios direct_mole_ratios(const Vector& molar_mass,
                                    const ColumnMajorMatrix& weight_ratio);

}  // namespace mixcal
