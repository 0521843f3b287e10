#include "conversion/reference_system.h"

namespace mixcal {

extended weight_ratio_total(const ColumnMajorMatrix& weight_ratio_array) {
  extended total = widen(0.0);
  for (std::int32_t i = 1; i <= weight_ratio_array.rows; ++i) {
    total = accumulate(total, weight_ratio_array(i, 1));
  }
  return total;
}

void assemble_reference_system(ConversionWorkspace& workspace) {
  Vector& M = workspace.molar_weight_array;
  ColumnMajorMatrix& w = workspace.weight_ratio_array;
  ColumnMajorMatrix& diag_mat = workspace.diag_mat;
  ColumnMajorMatrix& reduced = workspace.reduced_molar_weight_array;
  ColumnMajorMatrix& mat = workspace.mat;
  const std::int32_t n = M.size;
  const std::int32_t m = n - 1;

  // Molar masses relative to component 1, and one minus each (from the stored value).
  for (std::int32_t i = 2; i <= n; ++i) {
    diag_mat(i - 1, i - 1) = quotient(M(i), M(1));
    reduced(1, i - 1) = difference(1.0, widen(diag_mat(i - 1, i - 1)));
  }

  // Normalise the weight ratios by their unrounded sum, taken before any changes.
  const extended total = weight_ratio_total(w);
  for (std::int32_t i = 1; i <= n; ++i) {
    w(i, 1) = quotient(w(i, 1), total);
  }

  // mat = diag_mat + w(2..n) * reduced, each product rounded to double before the sum
  // exactly as if it were stored first. Off the diagonal diag_mat holds +0, the value
  // its zero-filled pages give, so +0 is added without reading them (0 + -0 is +0).
  for (std::int32_t j = 1; j <= m; ++j) {
    const double reduced_j = reduced(1, j);
    double* mat_j = mat.column_data(j);
    for (std::int32_t i = 1; i <= m; ++i) {
      const double diagonal = i == j ? diag_mat(j, j) : 0.0;
      mat_j[i - 1] = sum(diagonal, product(w(i + 1, 1), reduced_j));
    }
  }
}

}  // namespace mixcal
