#include "conversion/convert_weight_to_mole.h"

#include "conversion/reference_system.h"
#include "linalg/extended.h"
#include "linalg/solution.h"

namespace mixcal {

namespace {

// After the solve: mole_ratio(1) = 1 - (mole_ratio(2) + ... + mole_ratio(n)), the
// sum kept unrounded.
void close_reference_component(ConversionWorkspace& workspace) {
  extended others = widen(0.0);
  for (std::int32_t i = 2; i <= workspace.mole_ratio.size; ++i) {
    others = accumulate(others, workspace.mole_ratio(i));
  }
  workspace.mole_ratio(1) = difference(1.0, others);
}

}  // namespace

SolveStatus convert_weight_to_mole(ConversionWorkspace& workspace, const SolveProgress* progress) {
  assemble_reference_system(workspace);
  // Mole ratios of components 2..n, written in place into mole_ratio.
  const std::int32_t m = workspace.mole_ratio.size - 1;
  if (m > 0) {
    // mat is not read again, so the solve eliminates in its storage.
    const SolveStatus status =
        solution_consuming_matrix(workspace.mat, workspace.weight_ratio_array.column_data(1) + 1,
                                  &workspace.mole_ratio(2), m, progress);
    if (status.zero_pivot_step != 0 || status.storage_refused) {
      return status;
    }
  }
  close_reference_component(workspace);
  return {};
}

bool weight_ratios_sum_to_zero(const ConversionWorkspace& workspace) {
  // A sum of doubles is a multiple of the smallest subnormal, so it rounds to zero only
  // when it is zero.
  return round_to_double(weight_ratio_total(workspace.weight_ratio_array)) == 0.0;
}

}  // namespace mixcal
