#include "conversion/mole_ratio_trust.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "conversion/direct_mole_ratios.h"
#include "text/number_text.h"

namespace mixcal {

double one_digit_bound(double size) {
  const std::string shown = one_digit(size);
  const double nearest = std::strtod(shown.c_str(), nullptr);
  if (nearest >= size) {
    return nearest;
  }
  // "%.0e" rounded down: the next digit up, which carries into the exponent at 9.
  const int digit = shown[0] - '0';
  const int exponent = std::atoi(shown.c_str() + 2);
  return std::strtod(one_digit((digit + 1) * std::pow(10.0, exponent)).c_str(), nullptr);
}

RatioTrust assess_mole_ratio(double mole_ratio, double weight_ratio, std::optional<double> direct,
                             double rounding_level) {
  const double x = mole_ratio;
  RatioTrust trust;
  trust.direct = direct ? *direct : std::numeric_limits<double>::quiet_NaN();
  if (!std::isfinite(x) || !std::isfinite(weight_ratio)) {
    return trust;
  }
  if (weight_ratio == 0) {
    // A weight typed as -0 passes its sign to an exact mole ratio of -0, which is no
    // residue; any other value is one, whatever the weight's sign.
    if (x != 0 || std::signbit(x) != std::signbit(weight_ratio)) {
      trust.doubt = RatioDoubt::rounding_residue;
    }
    return trust;
  }
  if (direct) {
    const double error = std::fabs(x - *direct);
    if (error > 0x1p-20 * std::fabs(*direct)) {
      trust.doubt = RatioDoubt::differs_from_quotient;
      trust.error_bound = one_digit_bound(error);
    }
  } else if (x != 0 && std::fabs(x) <= rounding_level) {
    trust.doubt = RatioDoubt::below_rounding_level;
    trust.error_bound = one_digit_bound(rounding_level);
  }
  return trust;
}

MoleRatioTrust assess_mole_ratios(const ConversionWorkspace& workspace) {
  const std::int32_t n = workspace.mole_ratio.size;
  const DirectMoleRatios direct =
      direct_mole_ratios(workspace.molar_weight_array, workspace.weight_ratio_array);
  MoleRatioTrust trust;
  trust.direct_reliable = direct.reliable;
  double magnitudes = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double x = workspace.mole_ratio(i);
    magnitudes += std::isfinite(x) ? std::fabs(x) : 0;
  }
  trust.rounding_level = n * 0x1p-50 * magnitudes;
  trust.ratio.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    trust.ratio.push_back(assess_mole_ratio(
        workspace.mole_ratio(i), workspace.weight_ratio_array(i, 1),
        direct.reliable ? std::optional<double>(direct.value[at]) : std::nullopt,
        trust.rounding_level));
  }
  return trust;
}

}  // namespace mixcal
