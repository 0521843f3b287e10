// The Monte Carlo evaluation against the first-order law where both hold, where the law
// fails, and on what it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "mixcal/mixcal.h"

namespace mixcal {
namespace {

// The first-order law for two formulas half and half by weight: the formulas' molar
// mass covariance (or its diagonal alone, as if they shared no element) and the
// weights' covariance given.
RatioUncertainty half_and_half_law(std::string_view first, std::string_view second,
                                   bool correlated = true,
                                   const std::vector<double>& weight_covariance = {}) {
  const std::string_view formulas[] = {first, second};
  const std::vector<double> masses = {molar_mass(first).molar_mass, molar_mass(second).molar_mass};
  std::vector<double> covariance = molar_mass_covariance(formulas).covariance;
  if (!correlated) {
    covariance[1] = covariance[2] = 0;
  }
  return weight_to_mole_uncertainty(masses, std::vector<double>{0.5, 0.5}, covariance,
                                    weight_covariance);
}

// Water and ethanol, half and half by weight, weighed to 0.2 %: the formulas' atomic
// weights correlate the two molar masses through H and O.
TEST(MonteCarlo, AgreesWithTheFirstOrderLawWhereItHolds) {
  const std::vector<UncertainComponent> given = {
      {.formula = "H2O", .amount = 0.5, .amount_uncertainty = 0.001},
      {.formula = "C2H5OH", .amount = 0.5, .amount_uncertainty = 0.001}};
  const MonteCarloRatios drawn = weight_to_mole_monte_carlo(given, 400000, 11);
  ASSERT_TRUE(drawn.ok()) << drawn.message;
  const RatioUncertainty law = half_and_half_law("H2O", "C2H5OH", true, {1e-6, 0, 0, 1e-6});
  ASSERT_TRUE(law.ok());
  EXPECT_EQ(drawn.ratio, law.ratio);  // correctly rounded
  EXPECT_EQ(drawn.draws, 400000);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(drawn.uncertainty[i] / law.uncertainty[i], 1.0, 0.01);
    // The mean within four standard errors of the value.
    EXPECT_NEAR(drawn.mean[i], law.ratio[i], 4 * law.uncertainty[i] / std::sqrt(400000.0));
    // A normal distribution's 95 % interval: 1.96 u either side.
    EXPECT_NEAR((drawn.high[i] - drawn.low[i]) / (2 * 1.96 * law.uncertainty[i]), 1.0, 0.03);
    EXPECT_LT(drawn.low[i], drawn.ratio[i]);
    EXPECT_GT(drawn.high[i], drawn.ratio[i]);
  }
  EXPECT_NEAR(drawn.covariance[1] / law.covariance[1], 1.0, 0.03);
  EXPECT_EQ(drawn.covariance[1], drawn.covariance[2]);
}

// The atomic weights alone, with and without what the two formulas share: drawn once
// for both, the shared H and O take a fifth or so off the uncertainty, as the law says.
TEST(MonteCarlo, DrawsEachElementOnceForEveryFormulaThatHoldsIt) {
  const std::vector<UncertainComponent> shared = {{.formula = "H2O", .amount = 0.5},
                                                  {.formula = "C2H5OH", .amount = 0.5}};
  const MonteCarloRatios drawn = weight_to_mole_monte_carlo(shared, 400000, 5);
  ASSERT_TRUE(drawn.ok()) << drawn.message;
  const RatioUncertainty law = half_and_half_law("H2O", "C2H5OH");
  const RatioUncertainty independent = half_and_half_law("H2O", "C2H5OH", false);
  EXPECT_NEAR(drawn.uncertainty[0] / law.uncertainty[0], 1.0, 0.01);
  EXPECT_LT(drawn.uncertainty[0], 0.9 * independent.uncertainty[0]);
}

// Nuclides' masses are drawn with the evaluation's standard uncertainties (taken as
// exact, they gave none): the draws' uncertainty is the law's.
TEST(MonteCarlo, DrawsANuclidesMassFromItsStandardUncertainty) {
  const std::vector<UncertainComponent> given = {{.formula = "[238U]", .amount = 0.5},
                                                 {.formula = "[235U]", .amount = 0.5}};
  const MonteCarloRatios drawn = weight_to_mole_monte_carlo(given, 400000, 8);
  ASSERT_TRUE(drawn.ok()) << drawn.message;
  const RatioUncertainty law = half_and_half_law("[238U]", "[235U]");
  ASSERT_TRUE(law.ok());
  ASSERT_GT(law.uncertainty[0], 0);
  EXPECT_NEAR(drawn.uncertainty[0] / law.uncertainty[0], 1.0, 0.01);
}

// A molar mass known to 30 %: the law's symmetric interval is wrong, the draws put the
// ratio's interval farther above the value than below it (x = w/M / sum, and 1/M is
// skewed upwards).
TEST(MonteCarlo, GivesTheSkewedIntervalWhereTheFirstOrderLawFails) {
  const std::vector<UncertainComponent> given = {
      {.molar_mass = 100, .molar_mass_uncertainty = 30, .amount = 0.1},
      {.molar_mass = 18.015, .amount = 0.9}};
  const MonteCarloRatios drawn = weight_to_mole_monte_carlo(given, 200000, 3);
  ASSERT_TRUE(drawn.ok()) << drawn.message;
  EXPECT_GT(drawn.high[0] - drawn.ratio[0], 1.3 * (drawn.ratio[0] - drawn.low[0]));
  EXPECT_GT(drawn.mean[0], drawn.ratio[0]);
}

TEST(MonteCarlo, GivesTheSameFiguresForTheSameSeedAndConvertsTheReverseWay) {
  const std::vector<UncertainComponent> given = {
      {.formula = "N2", .amount = 0.78, .amount_uncertainty = 0.01},
      {.formula = "O2", .amount = 0.21, .amount_uncertainty = 0.01},
      {.molar_mass = 39.95, .molar_mass_uncertainty = 0.01, .amount = 0.01}};
  const MonteCarloRatios once = mole_to_weight_monte_carlo(given, 1000, 42);
  const MonteCarloRatios again = mole_to_weight_monte_carlo(given, 1000, 42);
  const MonteCarloRatios other = mole_to_weight_monte_carlo(given, 1000, 43);
  ASSERT_TRUE(once.ok() && again.ok() && other.ok());
  EXPECT_EQ(once.mean, again.mean);
  EXPECT_EQ(once.low, again.low);
  EXPECT_NE(once.mean, other.mean);
  const std::vector<double> masses = {molar_mass("N2").molar_mass, molar_mass("O2").molar_mass,
                                      39.95};
  EXPECT_EQ(once.ratio, mole_to_weight(masses, std::vector<double>{0.78, 0.21, 0.01}).weight_ratio);
  EXPECT_NEAR(once.mean[0], once.ratio[0], 5 * once.uncertainty[0] / std::sqrt(1000.0));
}

TEST(MonteCarlo, RefusesWhatItCannotDraw) {
  struct Case {
    const char* name;
    std::vector<UncertainComponent> given;
    std::int64_t draws;
    Failure failure;
    const char* message;
  };
  const Case cases[] = {
      {"one draw", {{.formula = "H2O", .amount = 1}}, 1, Failure::invalid_input,
       "a Monte Carlo evaluation takes at least 2 draws, not 1"},
      {"an unreadable formula", {{.formula = "H2O", .amount = 1}, {.formula = "Xx", .amount = 1}},
       100, Failure::invalid_input, "component 2: column 1: \"Xx\" is not an element's symbol"},
      {"no components", {}, 100, Failure::no_components, nullptr},
  };
  for (const Case& c : cases) {
    const MonteCarloRatios drawn = weight_to_mole_monte_carlo(c.given, c.draws, 1);
    EXPECT_EQ(drawn.failure, c.failure) << c.name;
    if (c.message != nullptr) {
      EXPECT_EQ(drawn.message, c.message) << c.name;
    }
    EXPECT_TRUE(drawn.mean.empty()) << c.name;
  }
}

}  // namespace
}  // namespace mixcal
