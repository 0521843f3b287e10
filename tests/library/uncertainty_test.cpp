// The molar masses' uncertainties and covariance, the sensitivity coefficients against
// finite differences, and the first-order uncertainties of the ratios against a
// published example and against Monte Carlo evaluations (GUM Supplement 1) drawn here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "chemistry/mass_uncertainty.h"
#include "conversion/ratio_uncertainty.h"
#include "mixcal/mixcal.h"

namespace mixcal {
namespace {

// Eurachem/CITAC guide QUAM:2012, example A2: potassium hydrogen phthalate, C8H5O4K,
// with the atomic weights and +- that the example quotes (IUPAC's of its time):
// M = 204.2212 g/mol, u(M) = 0.0038 g/mol.
TEST(MolarMassUncertainty, IsTheGuidesForPotassiumHydrogenPhthalate) {
  const double counts[] = {8, 5, 4, 1};                       // C, H, O, K
  const double weights[] = {12.0107, 1.00794, 15.9994, 39.0983};
  const double half_widths[] = {0.0008, 0.00007, 0.0003, 0.0001};
  double mass = 0;
  std::vector<double> uncertainties;
  for (std::size_t e = 0; e < 4; ++e) {
    mass += counts[e] * weights[e];
    uncertainties.push_back(rectangular_uncertainty(half_widths[e]));
  }
  const double u = molar_mass_uncertainty(counts, uncertainties);
  EXPECT_NEAR(mass, 204.2212, 5e-5);
  EXPECT_NEAR(u, 0.0038, 5e-5);           // to the guide's two digits
  EXPECT_NEAR(u, 0.0037653, 5e-7);        // and the value they round
}

TEST(MolarMassUncertainty, ComesFromTheTablesPlusMinusAndCountsEachElementOnce) {
  // H 1.0080 +- 0.0002, O 15.999 +- 0.001 (CIAAW, abridged): each +- / sqrt(3).
  const FormulaMass water = molar_mass("H2O");
  ASSERT_TRUE(water.ok());
  const double u_h = 0.0002 / std::sqrt(3.0);
  const double u_o = 0.001 / std::sqrt(3.0);
  EXPECT_NEAR(water.uncertainty, std::hypot(2 * u_h, u_o), 1e-15);
  // HO-H written apart is the same two H: counted together, not as independent atoms.
  EXPECT_DOUBLE_EQ(molar_mass("HOH").uncertainty, water.uncertainty);
  // A nuclide's measured mass carries the evaluation's standard uncertainty, counted
  // like an element's: D2O's is its oxygen's and two deuterons', [13C]'s the table's.
  const double u_d = 0.000015e-6;
  EXPECT_DOUBLE_EQ(molar_mass("D2O").uncertainty, std::hypot(2 * u_d, u_o));
  EXPECT_DOUBLE_EQ(molar_mass("[13C]").uncertainty, 0.00025e-6);
  EXPECT_DOUBLE_EQ(molar_mass("[12C]").uncertainty, 0.0);
  EXPECT_DOUBLE_EQ(molar_mass("[18O]2").uncertainty, 2 * 0.00069e-6);
}

TEST(MolarMassCovariance, CorrelatesFormulasThroughTheElementsTheyShare) {
  const std::string_view formulas[] = {"H2O", "C2H5OH", "NaCl"};
  const MolarMassCovariance cov = molar_mass_covariance(formulas);
  ASSERT_TRUE(cov.ok()) << cov.error;
  const double u_h = 0.0002 / std::sqrt(3.0), u_o = 0.001 / std::sqrt(3.0);
  const double u_c = 0.002 / std::sqrt(3.0);
  EXPECT_NEAR(cov.covariance[0 * 3 + 1], 2 * 6 * u_h * u_h + 1 * 1 * u_o * u_o, 1e-20);
  EXPECT_EQ(cov.covariance[1 * 3 + 0], cov.covariance[0 * 3 + 1]);
  EXPECT_NEAR(cov.covariance[1 * 3 + 1], std::pow(2 * u_c, 2) + std::pow(6 * u_h, 2) + u_o * u_o, 1e-20);
  EXPECT_EQ(cov.covariance[0 * 3 + 2], 0.0);  // nothing shared with NaCl
  EXPECT_DOUBLE_EQ(std::sqrt(cov.covariance[2 * 3 + 2]), molar_mass("NaCl").uncertainty);

  const std::string_view bad[] = {"H2O", "Xq"};
  const MolarMassCovariance refused = molar_mass_covariance(bad);
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error.find("formula 1"), std::string::npos) << refused.error;
}

// Central differences of `f` (n values in, n out) against the analytic matrix.
template <typename F>
void expect_derivatives(const std::vector<double>& at, F f, const std::vector<double>& analytic,
                        const char* what) {
  const std::size_t n = at.size();
  for (std::size_t k = 0; k < n; ++k) {
    const double h = at[k] * 1e-6;
    std::vector<double> up = at, down = at;
    up[k] += h;
    down[k] -= h;
    const std::vector<double> fu = f(up), fd = f(down);
    for (std::size_t i = 0; i < n; ++i) {
      const double numeric = (fu[i] - fd[i]) / (2 * h);
      EXPECT_NEAR(analytic[i * n + k], numeric, 1e-6 * (std::fabs(numeric) + 1e-3))
          << what << " d(" << i << ")/d(" << k << ")";
    }
  }
}

TEST(RatioSensitivities, AreTheDerivativesOfBothConversions) {
  const std::vector<double> masses = {18.015, 46.069, 58.44, 2.016};
  const std::vector<double> amounts = {0.3, 1.7, 0.05, 0.2};  // not normalised
  const std::size_t n = masses.size();
  std::vector<double> by_amount(n * n), by_mass(n * n);
  const auto mole = [](std::vector<double> m, std::vector<double> w) { return weight_to_mole(m, w).mole_ratio; };
  const auto weight = [](std::vector<double> m, std::vector<double> x) { return mole_to_weight(m, x).weight_ratio; };

  mole_ratio_sensitivities(masses, amounts, by_amount, by_mass);
  expect_derivatives(amounts, [&](const std::vector<double>& w) { return mole(masses, w); }, by_amount, "x by w");
  expect_derivatives(masses, [&](const std::vector<double>& m) { return mole(m, amounts); }, by_mass, "x by M");

  weight_ratio_sensitivities(masses, amounts, by_amount, by_mass);
  expect_derivatives(amounts, [&](const std::vector<double>& x) { return weight(masses, x); }, by_amount, "w by x");
  expect_derivatives(masses, [&](const std::vector<double>& m) { return weight(m, amounts); }, by_mass, "w by M");
}

// The standard deviations of the mole ratios of water and ethanol, 50/50 by weight,
// over `draws` draws of the atomic weights of H, C and O from their rectangular
// distributions: `shared`, one draw for both molecules (their molar masses correlated,
// as they are), or independent draws for each.
std::vector<double> monte_carlo_water_ethanol(bool shared, int draws) {
  std::mt19937_64 generator(20270103);
  const auto rectangular = [&](double centre, double half) {
    return std::uniform_real_distribution<double>(centre - half, centre + half)(generator);
  };
  double sum = 0, sum_squares = 0;
  for (int d = 0; d < draws; ++d) {
    const double h1 = rectangular(1.0080, 0.0002), o1 = rectangular(15.999, 0.001);
    const double h2 = shared ? h1 : rectangular(1.0080, 0.0002);
    const double o2 = shared ? o1 : rectangular(15.999, 0.001);
    const double c = rectangular(12.011, 0.002);
    const double water = 2 * h1 + o1, ethanol = 2 * c + 6 * h2 + o2;
    const double x = (0.5 / water) / (0.5 / water + 0.5 / ethanol);
    sum += x;
    sum_squares += x * x;
  }
  const double mean = sum / draws;
  const double sd = std::sqrt((sum_squares - draws * mean * mean) / (draws - 1));
  return {sd};
}

TEST(RatioUncertainty, AgreesWithAMonteCarloOfTheAtomicWeights) {
  const std::string_view formulas[] = {"H2O", "C2H5OH"};
  const MolarMassCovariance cov = molar_mass_covariance(formulas);
  ASSERT_TRUE(cov.ok());
  const std::vector<double> masses = {molar_mass("H2O").molar_mass, molar_mass("C2H5OH").molar_mass};
  const std::vector<double> weights = {0.5, 0.5};
  const RatioUncertainty correlated = weight_to_mole_uncertainty(masses, weights, cov.covariance);
  std::vector<double> diagonal = {cov.covariance[0], 0, 0, cov.covariance[3]};
  const RatioUncertainty independent = weight_to_mole_uncertainty(masses, weights, diagonal);
  ASSERT_TRUE(correlated.ok() && independent.ok());
  EXPECT_EQ(correlated.ratio, weight_to_mole(masses, weights).mole_ratio);  // correctly rounded
  // Two components: the two ratios' uncertainties are equal, their covariance -u^2.
  EXPECT_NEAR(correlated.uncertainty[0], correlated.uncertainty[1], 1e-15);
  EXPECT_NEAR(correlated.covariance[1], -correlated.covariance[0], 1e-20);

  const double mc_correlated = monte_carlo_water_ethanol(true, 1000000)[0];
  const double mc_independent = monte_carlo_water_ethanol(false, 1000000)[0];
  // To two significant digits.
  EXPECT_NEAR(correlated.uncertainty[0] / mc_correlated, 1.0, 0.01);
  EXPECT_NEAR(independent.uncertainty[0] / mc_independent, 1.0, 0.01);
  // The correlation matters here: it takes a fifth or so off.
  EXPECT_LT(correlated.uncertainty[0], 0.9 * independent.uncertainty[0]);
}

TEST(RatioUncertainty, AgreesWithAMonteCarloOfWeighingsAndMolarMassesOnRandomMixtures) {
  std::mt19937_64 generator(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int mixture = 0; mixture < 6; ++mixture) {
    const std::size_t n = 2 + static_cast<std::size_t>(mixture % 4);
    std::vector<double> masses(n), weights(n), u_mass(n), u_weight(n);
    for (std::size_t i = 0; i < n; ++i) {
      masses[i] = 2 + 300 * unit(generator);
      weights[i] = 0.05 + unit(generator);
      u_mass[i] = masses[i] * 1e-4;
      u_weight[i] = weights[i] * 2e-3;
    }
    std::vector<double> mass_cov(n * n, 0.0), weight_cov(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      mass_cov[i * n + i] = u_mass[i] * u_mass[i];
      weight_cov[i * n + i] = u_weight[i] * u_weight[i];
    }
    const RatioUncertainty first_order = weight_to_mole_uncertainty(masses, weights, mass_cov, weight_cov);
    ASSERT_TRUE(first_order.ok());
    // Gaussian draws of every input, 200,000 of them.
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> sum(n, 0.0), sum_squares(n, 0.0), m(n), w(n);
    const int draws = 200000;
    for (int d = 0; d < draws; ++d) {
      double total = 0;
      for (std::size_t i = 0; i < n; ++i) {
        m[i] = masses[i] + u_mass[i] * normal(generator);
        w[i] = weights[i] + u_weight[i] * normal(generator);
        total += w[i] / m[i];
      }
      for (std::size_t i = 0; i < n; ++i) {
        const double x = w[i] / m[i] / total;
        sum[i] += x;
        sum_squares[i] += x * x;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double mean = sum[i] / draws;
      const double sd = std::sqrt((sum_squares[i] - draws * mean * mean) / (draws - 1));
      EXPECT_NEAR(first_order.uncertainty[i] / sd, 1.0, 0.02) << "mixture " << mixture << ", component " << i;
    }
  }
}

TEST(RatioUncertainty, RefusesCovariancesOfAnotherSize) {
  const std::vector<double> masses = {18.015, 46.069}, weights = {1, 1};
  const std::vector<double> three_by_three(9, 0.0);
  EXPECT_EQ(weight_to_mole_uncertainty(masses, weights, three_by_three).failure, Failure::different_lengths);
  const std::vector<double> two_by_two(4, 0.0);
  EXPECT_EQ(mole_to_weight_uncertainty(masses, weights, two_by_two, three_by_three).failure,
            Failure::different_lengths);
  // Exact molar masses and weights: no uncertainty at all.
  const RatioUncertainty exact = mole_to_weight_uncertainty(masses, weights, two_by_two);
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact.uncertainty, (std::vector<double>{0, 0}));
}

}  // namespace
}  // namespace mixcal
