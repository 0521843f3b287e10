// Sensitivity coefficients of the two conversions and the law of propagation of
// uncertainty, for the ratios' standard uncertainties and covariance.

#include "conversion/ratio_uncertainty.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace mixcal {

namespace {

// Recovers n from the n x n entries, so the length must be a perfect square; rounding to nearest
// keeps a root slightly under n from being truncated to n - 1.
std::size_t order_of(std::span<const double> square) {
  return static_cast<std::size_t>(std::llround(std::sqrt(static_cast<double>(square.size()))));
}

// out += J V J^T, J and V n x n.
void add_sandwich(std::span<const double> j, std::span<const double> v, std::span<double> out) {
  const std::size_t n = order_of(j);
  // Holding J V first keeps the work at order n^3 instead of n^4.
  std::vector<double> jv(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      const double jik = j[i * n + k];
      if (jik == 0.0) continue;
      for (std::size_t l = 0; l < n; ++l) jv[i * n + l] += jik * v[k * n + l];
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t m = 0; m < n; ++m) {
      double sum = 0.0;
      // Row m of J serves as column m of J^T, so no transpose is formed.
      for (std::size_t l = 0; l < n; ++l) sum += jv[i * n + l] * j[m * n + l];
      out[i * n + m] += sum;
    }
  }
}

}  // namespace

// For molar masses 2 and 4 with weights 1 and 1, the total is 0.75 and x is 2/3 and 1/3. Row 1 of
// by_weight is then 2/9 and -2/9: scaling both weights together leaves the ratio unchanged. Row 1
// of by_molar_mass is -1/9 and 1/18. The total must not be 0, and both outputs need room for n x n
// entries.
void mole_ratio_sensitivities(std::span<const double> molar_masses, std::span<const double> weights,
                              std::span<double> by_weight, std::span<double> by_molar_mass) {
  const std::size_t n = molar_masses.size();
  double total = 0.0;
  for (std::size_t j = 0; j < n; ++j) total += weights[j] / molar_masses[j];
  std::vector<double> x(n);
  for (std::size_t j = 0; j < n; ++j) x[j] = weights[j] / molar_masses[j] / total;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      const double delta = i == k ? 1.0 : 0.0;
      by_weight[i * n + k] = (delta - x[i]) / (molar_masses[k] * total);
      by_molar_mass[i * n + k] = x[k] * (x[i] - delta) / molar_masses[k];
    }
  }
}

// For molar masses 1 and 3 with moles 1 and 1, the total is 4 and w is 0.25 and 0.75, so row 1 of
// by_mole is 0.1875 and -0.1875.
void weight_ratio_sensitivities(std::span<const double> molar_masses, std::span<const double> moles,
                                std::span<double> by_mole, std::span<double> by_molar_mass) {
  const std::size_t n = molar_masses.size();
  double total = 0.0;
  for (std::size_t j = 0; j < n; ++j) total += moles[j] * molar_masses[j];
  std::vector<double> w(n);
  for (std::size_t j = 0; j < n; ++j) w[j] = moles[j] * molar_masses[j] / total;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      const double delta = i == k ? 1.0 : 0.0;
      by_mole[i * n + k] = molar_masses[k] * (delta - w[i]) / total;
      by_molar_mass[i * n + k] = moles[k] * (delta - w[i]) / total;
    }
  }
}

void propagated_covariance(std::span<const double> by_amount, std::span<const double> amount_covariance,
                           std::span<const double> by_molar_mass,
                           std::span<const double> molar_mass_covariance, std::span<double> covariance) {
  // Cleared first because add_sandwich adds to what is there; `covariance` must therefore not
  // overlap an input. The two terms are simply summed, which treats amounts and molar masses as
  // uncorrelated with each other.
  for (double& entry : covariance) entry = 0.0;
  // With no amount covariance, by_amount is never read and may be empty too.
  if (!amount_covariance.empty()) add_sandwich(by_amount, amount_covariance, covariance);
  add_sandwich(by_molar_mass, molar_mass_covariance, covariance);
}

}  // namespace mixcal
