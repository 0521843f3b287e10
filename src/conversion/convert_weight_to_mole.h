#pragma once

#include <cstdint>

#include "conversion/conversion_workspace.h"
#include "linalg/solution.h"
#include "linalg/solve_progress.h"

namespace mixcal {

// Turns the typed molar masses and weight ratios of `workspace` into mole ratios.
//
// The weight ratios are normalised by their sum, and with component 1 as the reference
// the mole ratios of components 2..n are the solution of the order n-1 system
//   (M(i)/M(1)) x(i) + w(i) * sum_{j=2..n} (1 - M(j)/M(1)) x(j) = w(i),
// (assemble_reference_system) solved in mat's own storage; x(1) = 1 - (x(2) + ... +
// x(n)).
//
// On return mole_ratio holds the result and weight_ratio_array the normalised weight
// ratios; molar_weight_array is unchanged; mat has been consumed by the solve. Nothing
// is validated: zero or non-finite values flow through to the result. Returns the
// solver's status: when it met a zero pivot or could not obtain its panel of
// multipliers, mole_ratio is incomplete. `progress`, when given, is told how far the
// solve is.
[[nodiscard]] SolveStatus convert_weight_to_mole(ConversionWorkspace& workspace,
                                                 const SolveProgress* progress = nullptr);

// Whether the typed weight ratios sum to zero, added as the conversion adds them: the
// normalisation then divides by zero. Call before convert_weight_to_mole.
bool weight_ratios_sum_to_zero(const ConversionWorkspace& workspace);

}  // namespace mixcal
