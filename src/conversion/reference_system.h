#pragma once

#include "conversion/conversion_workspace.h"
#include "linalg/extended.h"

namespace mixcal {

// Builds the order n-1 system whose solution is the mole ratios of components 2..n,
// with component 1 as the reference:
//   (M(i)/M(1)) x(i) + w(i) * sum_{j=2..n} (1 - M(j)/M(1)) x(j) = w(i).
//
// Writes the molar masses relative to component 1 on diag_mat's diagonal, one minus
// each into reduced_molar_weight_array, the weight ratios normalised by their unrounded
// sum into weight_ratio_array (rows 2..n are the right-hand side), and into mat the sum
// of diag_mat and the outer product w(2..n) * reduced, each product rounded once.
//
// The outer product is never stored: full_mat stays as obtained, and only diag_mat's
// diagonal is written or read, so neither costs memory beyond those pages.
void assemble_reference_system(ConversionWorkspace& workspace);

// The sum of the weight ratios (column 1), added in index order to an unrounded zero
// and kept unrounded: the normalisation's divisor.
extended weight_ratio_total(const ColumnMajorMatrix& weight_ratio_array);

}  // namespace mixcal
