#pragma once

#include "conversion/conversion_workspace.h"

namespace mixcal {

// Turns the typed molar masses and weight ratios of `workspace` into mole ratios.
//
// The weight ratios are normalised by their sum, and with component 1 as the reference
// the mole ratios of components 2..n are the solution of the order n-1 system
//   (M(i)/M(1)) x(i) + w(i) * sum_{j=2..n} (1 - M(j)/M(1)) x(j) = w(i),
// solved by `solution`; x(1) = 1 - (x(2) + ... + x(n)).
//
// On return mole_ratio holds the result and weight_ratio_array the normalised weight
// ratios; molar_weight_array is unchanged. Nothing is validated: zero or non-finite
// values flow through to the result. Does not return when the solver meets a zero
// pivot.
void convert_weight_to_mole(ConversionWorkspace& workspace);

// The steps before the solve: molar masses relative to component 1 in diag_mat and
// reduced_molar_weight_array, weight ratios normalised by their unrounded sum, and
// mat = diag_mat + full_mat. The right-hand side is weight_ratio_array rows 2..n.
void assemble_reference_system(ConversionWorkspace& workspace);

// The step after it: mole_ratio(1) = 1 - (mole_ratio(2) + ... + mole_ratio(n)), the
// sum kept unrounded.
void close_reference_component(ConversionWorkspace& workspace);

}  // namespace mixcal
