#include "conversion/direct_mole_ratios.h"

#include <cmath>
#include <limits>

namespace mixcal {

DirectMoleRatios direct_mole_ratios(const Vector& molar_mass,
                                    const ColumnMajorMatrix& weight_ratio) {
  const std::int32_t n = molar_mass.size;
  std::vector<double> terms(static_cast<std::size_t>(n));
  double sum = 0;
  double magnitudes = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double term = weight_ratio(i, 1) / molar_mass(i);
    // A subnormal term has lost its relative precision.
    if (!std::isfinite(term) ||
        (term != 0 && std::fabs(term) < std::numeric_limits<double>::min())) {
      return {};
    }
    terms[static_cast<std::size_t>(i - 1)] = term;
    sum += term;
    magnitudes += std::fabs(term);
  }
  // Each term and each partial sum is rounded once, the quotient once more: with
  // g = (n + 2) 2^-53 / (1 - (n + 2) 2^-53), the relative error of the sum is below
  // e = g sum |terms| / |sum|, and that of x(i) below e / (1 - e) + 2^-53. Where `bound`
  // is below 2^-30, as asked, that is below 1.000001 `bound`: still far below 2^-30.
  const double bound = (n + 2) * 0x1p-53 * (magnitudes / std::fabs(sum));
  if (!(std::isfinite(sum) && sum != 0 && bound < 0x1p-30)) {
    return {};
  }
  DirectMoleRatios direct{std::move(terms), true};
  for (double& x : direct.value) {
    x /= sum;
    if (x != 0 && std::fabs(x) < std::numeric_limits<double>::min()) {
      return {};
    }
  }
  return direct;
}

}  // namespace mixcal
