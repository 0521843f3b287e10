// The molar masses' covariance from their formulas, and the ratios' uncertainty by the
// first-order law of propagation, around the correctly rounded ratios.

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "conversion/ratio_uncertainty.h"
#include "mixcal/mixcal.h"

namespace mixcal {

// Two molar masses vary together through the elements they share. Each shared symbol adds the
// product of its two counts times its squared weight uncertainty u: for H2O and H2, hydrogen adds
// 2 * 2 * u * u, while oxygen counts only in the variance of H2O. Formulas with no symbol in
// common get 0.
MolarMassCovariance molar_mass_covariance(std::span<const std::string_view> formulas) {
  MolarMassCovariance result;
  const std::size_t n = formulas.size();
  std::vector<FormulaMass> read;
  read.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Every formula is read before the matrix is sized, so an error leaves the covariance empty.
    // The position in the message counts from 0.
    read.push_back(molar_mass(formulas[i]));
    if (!read.back().ok()) {
      result.error = "formula " + std::to_string(i) + ": " + read.back().error;
      return result;
    }
  }
  result.covariance.assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    // The matrix is symmetric, so only pairs with j >= i are summed and each sum is written to
    // both places.
    for (std::size_t j = i; j < n; ++j) {
      double sum = 0;
      for (const ElementShare& a : read[i].composition) {
        for (const ElementShare& b : read[j].composition) {
          // Matching is by symbol, so a nuclide such as [13C] and the element C count as
          // independent of each other.
          if (a.symbol == b.symbol) {
            sum += a.count * b.count * a.weight_uncertainty * b.weight_uncertainty;
          }
        }
      }
      result.covariance[i * n + j] = sum;
      result.covariance[j * n + i] = sum;
    }
  }
  return result;
}

namespace {

// The shared checks and the propagation, around a conversion `convert` and its
// sensitivities `sensitivities`.
template <typename Convert, typename Sensitivities>
RatioUncertainty with_uncertainty(std::span<const double> molar_masses, std::span<const double> amounts,
                                  std::span<const double> molar_mass_covariance,
                                  std::span<const double> amount_covariance, Convert convert,
                                  Sensitivities sensitivities, bool moles_out) {
  RatioUncertainty result;
  const std::size_t n = molar_masses.size();
  // All matrices are n x n, row by row: 3 components need 9 numbers. The amounts' covariance may
  // be left empty, but the molar masses' may not, so exact molar masses need a matrix of zeros.
  if (amounts.size() != n || molar_mass_covariance.size() != n * n ||
      (!amount_covariance.empty() && amount_covariance.size() != n * n)) {
    result.failure = Failure::different_lengths;
    result.message = "the amounts, the molar masses and their covariances (n x n) must be of one n";
    return result;
  }
  const Conversion converted = convert(molar_masses, amounts);
  // The conversion's own refusals, such as n = 0, which passes the size check above, are handed on
  // before the sensitivities are computed.
  if (!converted.ok()) {
    result.failure = converted.failure;
    result.message = converted.message;
    return result;
  }
  // The flag must match the conversion and sensitivities passed with it, or the covariance would
  // belong to other ratios than those returned.
  result.ratio = moles_out ? converted.mole_ratio : converted.weight_ratio;
  std::vector<double> by_amount(n * n);
  std::vector<double> by_molar_mass(n * n);
  sensitivities(molar_masses, amounts, by_amount, by_molar_mass);
  result.covariance.assign(n * n, 0.0);
  // The amounts and the molar masses come in as two separate sources; no covariance between an
  // amount and a molar mass can be given.
  propagated_covariance(by_amount, amount_covariance, by_molar_mass, molar_mass_covariance,
                        result.covariance);
  result.uncertainty.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The diagonal holds the variances. Rounding can leave one that should be 0 slightly negative,
    // and its square root would be NaN, so it is raised to 0 first.
    result.uncertainty[i] = std::sqrt(std::fmax(result.covariance[i * n + i], 0.0));
  }
  return result;
}

}  // namespace

RatioUncertainty weight_to_mole_uncertainty(std::span<const double> molar_masses,
                                            std::span<const double> weights,
                                            std::span<const double> molar_mass_covariance,
                                            std::span<const double> weight_covariance) {
  // The lambda is needed because weight_to_mole has a third parameter, the method, and its default
  // would be lost if the function were passed by pointer.
  return with_uncertainty(
      molar_masses, weights, molar_mass_covariance, weight_covariance,
      [](std::span<const double> m, std::span<const double> w) { return weight_to_mole(m, w); },
      mole_ratio_sensitivities, true);
}

RatioUncertainty mole_to_weight_uncertainty(std::span<const double> molar_masses,
                                            std::span<const double> moles,
                                            std::span<const double> molar_mass_covariance,
                                            std::span<const double> mole_covariance) {
  // The reverse direction swaps all three together: the conversion, its sensitivities and the flag
  // that picks the weight ratios.
  return with_uncertainty(
      molar_masses, moles, molar_mass_covariance, mole_covariance,
      [](std::span<const double> m, std::span<const double> x) { return mole_to_weight(m, x); },
      weight_ratio_sensitivities, false);
}

}  // namespace mixcal
