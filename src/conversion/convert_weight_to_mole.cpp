#include "conversion/convert_weight_to_mole.h"

#include "linalg/extended.h"
#include "linalg/solution.h"

namespace mixcal {

namespace {

// The sum of the weight ratios, added in index order to an unrounded zero and kept
// unrounded.
extended weight_ratio_total(const ColumnMajorMatrix& w) {
  extended total = widen(0.0);
  for (std::int32_t i = 1; i <= w.rows; ++i) {
    total = accumulate(total, w(i, 1));
  }
  return total;
}

// The steps before the solve: molar masses relative to component 1 in diag_mat and
// reduced_molar_weight_array, weight ratios normalised by their unrounded sum, and
// mat = diag_mat + full_mat. The right-hand side is weight_ratio_array rows 2..n.
void assemble_reference_system(ConversionWorkspace& workspace) {
  Vector& M = workspace.molar_weight_array;
  ColumnMajorMatrix& w = workspace.weight_ratio_array;
  ColumnMajorMatrix& diag_mat = workspace.diag_mat;
  ColumnMajorMatrix& reduced = workspace.reduced_molar_weight_array;
  ColumnMajorMatrix& full_mat = workspace.full_mat;
  ColumnMajorMatrix& mat = workspace.mat;
  const std::int32_t n = M.size;
  const std::int32_t m = n - 1;

  // 1. Molar masses relative to component 1, and one minus each (from the stored value).
  for (std::int32_t i = 2; i <= n; ++i) {
    diag_mat(i - 1, i - 1) = quotient(M(i), M(1));
    reduced(1, i - 1) = difference(1.0, widen(diag_mat(i - 1, i - 1)));
  }

  // 2. Normalise the weight ratios by their unrounded sum, taken before any changes.
  const extended total = weight_ratio_total(w);
  for (std::int32_t i = 1; i <= n; ++i) {
    w(i, 1) = quotient(w(i, 1), total);
  }

  // 3. full_mat = w(2..n) * reduced: an outer product, one rounded product per entry.
  for (std::int32_t j = 1; j <= m; ++j) {
    for (std::int32_t i = 1; i <= m; ++i) {
      full_mat(i, j) = product(w(i + 1, 1), reduced(1, j));
    }
  }

  // 4. mat = diag_mat + full_mat.
  for (std::int32_t j = 1; j <= m; ++j) {
    for (std::int32_t i = 1; i <= m; ++i) {
      mat(i, j) = sum(diag_mat(i, j), full_mat(i, j));
    }
  }
}

// The step after it: mole_ratio(1) = 1 - (mole_ratio(2) + ... + mole_ratio(n)), the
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
    const SolveStatus status =
        solution(workspace.mat, workspace.weight_ratio_array.column_data(1) + 1,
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

std::vector<std::int32_t> components_making_system_singular(const ConversionWorkspace& workspace) {
  std::vector<std::int32_t> massless;
  std::vector<std::int32_t> empty_rows;
  for (std::int32_t i = 2; i <= workspace.molar_weight_array.size; ++i) {
    if (workspace.molar_weight_array(i) == 0.0) {
      massless.push_back(i);
      if (workspace.weight_ratio_array(i, 1) == 0.0) {
        empty_rows.push_back(i);
      }
    }
  }
  return massless.size() >= 2 ? massless : empty_rows;
}

}  // namespace mixcal
