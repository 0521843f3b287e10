#pragma once

// The first-order propagation of uncertainty (GUM, JCGM 100:2008, 5.2) through the two
// conversions: x(i) = (w(i)/M(i)) / sum (w(j)/M(j)) and its reverse w(i) = x(i) M(i) /
// sum (x(j) M(j)). The matrices are n x n, row-major; computed in double.

#include <span>

namespace mixcal {

// The sensitivity coefficients of the mole ratios: d x(i) / d w(k) and d x(i) / d M(k),
// each n x n (row i, column k):
//   d x(i) / d w(k) = (delta(i,k) - x(i)) / (M(k) S),   S = sum w(j)/M(j)
//   d x(i) / d M(k) = x(k) (x(i) - delta(i,k)) / M(k)
// The weights need not be normalised: the ratios are those of the weights as given.
void mole_ratio_sensitivities(std::span<const double> molar_masses, std::span<const double> weights,
                              std::span<double> by_weight, std::span<double> by_molar_mass);

// The same for the weight ratios from mole ratios:
//   d w(i) / d x(k) = M(k) (delta(i,k) - w(i)) / T,   T = sum x(j) M(j)
//   d w(i) / d M(k) = x(k) (delta(i,k) - w(i)) / T
void weight_ratio_sensitivities(std::span<const double> molar_masses, std::span<const double> moles,
                                std::span<double> by_mole, std::span<double> by_molar_mass);

// J_a V_a J_a^T + J_M V_M J_M^T into `covariance`: the result's covariance from the
// covariances of the amounts (V_a; empty for amounts without uncertainty) and of the
// molar masses (V_M), given the two sensitivity matrices.
void propagated_covariance(std::span<const double> by_amount, std::span<const double> amount_covariance,
                           std::span<const double> by_molar_mass,
                           std::span<const double> molar_mass_covariance, std::span<double> covariance);

}  // namespace mixcal
