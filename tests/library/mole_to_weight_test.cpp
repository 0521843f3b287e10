#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "mixcal/mixcal.h"
#include "test_seed.h"

namespace mixcal {
namespace {

// Random positive molar masses and weights (or mole ratios) for n components.
struct Mixture {
  std::vector<double> molar_masses;
  std::vector<double> ratios;
};

Mixture random_mixture(std::mt19937_64& generator, std::size_t n) {
  std::uniform_real_distribution<double> mass(1.0, 500.0);
  std::uniform_real_distribution<double> ratio(0.0, 1.0);
  Mixture mixture;
  for (std::size_t i = 0; i < n; ++i) {
    mixture.molar_masses.push_back(mass(generator));
    mixture.ratios.push_back(ratio(generator));
  }
  return mixture;
}

constexpr double u = 0x1p-53;

// The stated accuracies, against sums taken in long double (at least as precise).
TEST(MoleToWeight, WeightRatiosAndMeanMolarMassesAreWithinTheirStatedBounds) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  for (const std::size_t n : {1U, 2U, 3U, 10U, 100U}) {
    for (int round = 0; round < 20; ++round) {
      const Mixture mixture = random_mixture(generator, n);
      const std::vector<double>& M = mixture.molar_masses;
      const std::vector<double>& x = mixture.ratios;
      const Conversion weights = mole_to_weight(M, x);
      ASSERT_TRUE(weights.ok()) << weights.message;
      long double mass = 0;
      long double moles = 0;
      for (std::size_t i = 0; i < n; ++i) {
        mass += static_cast<long double>(x[i]) * M[i];
        moles += x[i];
      }
      const double slack = static_cast<double>(n + 2) * u;
      for (std::size_t i = 0; i < n; ++i) {
        const long double exact = static_cast<long double>(x[i]) * M[i] / mass;
        EXPECT_LE(std::fabs(static_cast<double>(weights.weight_ratio[i] - exact)),
                  slack * static_cast<double>(exact))
            << "n = " << n << ", component " << i + 1;
      }
      EXPECT_LE(std::fabs(static_cast<double>(weights.mean_molar_mass - mass / moles)),
                static_cast<double>(2 * n + 2) * u * static_cast<double>(mass / moles));

      // The same mixture by weight: 1 / sum (w / M).
      const Conversion by_weight = weight_to_mole(M, x);
      ASSERT_TRUE(by_weight.ok());
      long double weight = 0;
      long double per_mass = 0;
      for (std::size_t i = 0; i < n; ++i) {
        weight += x[i];
      }
      for (std::size_t i = 0; i < n; ++i) {
        per_mass += (x[i] / weight) / M[i];
      }
      EXPECT_LE(std::fabs(static_cast<double>(by_weight.mean_molar_mass - 1 / per_mass)),
                static_cast<double>(2 * n + 2) * u / static_cast<double>(per_mass));
    }
  }
}

// Weight -> mole -> weight comes back within the reverse conversion's own bound plus what
// the mole ratios' distance from the exact quotient carries into it.
TEST(MoleToWeight, ARoundTripFromWeightsComesBackWithinItsBound) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  for (const std::size_t n : {2U, 3U, 10U, 100U}) {
    for (int round = 0; round < 20; ++round) {
      const Mixture mixture = random_mixture(generator, n);
      const std::vector<double>& M = mixture.molar_masses;
      const std::vector<double>& w = mixture.ratios;
      const Conversion moles = weight_to_mole(M, w);
      ASSERT_TRUE(moles.ok());
      const Conversion back = mole_to_weight(M, moles.mole_ratio);
      ASSERT_TRUE(back.ok());
      // The exact mole ratios q and normalised weights, in long double.
      long double weight = 0;
      long double per_mass = 0;
      for (std::size_t i = 0; i < n; ++i) {
        weight += w[i];
        per_mass += w[i] / static_cast<long double>(M[i]);
      }
      std::vector<double> distance(n);
      long double carried = 0;
      long double mass = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const long double q = w[i] / static_cast<long double>(M[i]) / per_mass;
        distance[i] = std::fabs(static_cast<double>(moles.mole_ratio[i] - q)) +
                      static_cast<double>(n + 2) * u * static_cast<double>(q);
        carried += distance[i] * static_cast<long double>(M[i]);
        mass += q * M[i];
      }
      for (std::size_t i = 0; i < n; ++i) {
        const long double exact = w[i] / weight;
        const long double q = w[i] / static_cast<long double>(M[i]) / per_mass;
        const long double relative =
            static_cast<long double>(n + 2) * u + distance[i] / q + carried / mass;
        EXPECT_LE(std::fabs(static_cast<double>(back.weight_ratio[i] - exact)),
                  1.01 * static_cast<double>(relative * exact))
            << "n = " << n << ", component " << i + 1;
      }
    }
  }
}

TEST(MoleToWeight, NotesAndStopsAsTheForwardConversionGivesThem) {
  const Conversion noted = mole_to_weight(std::vector<double>{18, 0, 46},
                                          std::vector<double>{0.5, -0.25, 0.75});
  ASSERT_TRUE(noted.ok());
  ASSERT_EQ(noted.notes.size(), 2U);
  EXPECT_EQ(noted.notes[0].kind, NoteKind::molar_mass_not_positive);
  EXPECT_EQ(noted.notes[1].kind, NoteKind::negative_mole_ratio);
  EXPECT_EQ(noted.notes[1].message,
            "the mole ratio of component 2 is -0.25, which is negative: the ratios have no "
            "physical meaning");
  EXPECT_EQ(noted.mole_ratio, (std::vector<double>{0.5, -0.25, 0.75}));

  const Conversion zero = mole_to_weight(std::vector<double>{18, 46}, std::vector<double>{0, 0});
  ASSERT_EQ(zero.notes.size(), 1U);
  EXPECT_EQ(zero.notes[0].kind, NoteKind::mole_ratios_sum_to_zero);
  EXPECT_TRUE(std::isnan(zero.weight_ratio[0]) && std::isnan(zero.mean_molar_mass));

  struct Case {
    std::vector<double> masses;
    std::vector<double> moles;
    Failure failure;
    std::string message;
  };
  const Case cases[] = {
      {{18, 46}, {1}, Failure::different_lengths, "there are 2 molar masses and 1 mole ratio"},
      {{}, {}, Failure::no_components, "the number of components must be at least 1, found 0"},
      {std::vector<double>(max_components + 1U, 18), std::vector<double>(max_components + 1U, 1),
       Failure::too_large, "too many components: 23172, where at most 23171 can be converted"},
  };
  for (const Case& c : cases) {
    const Conversion stopped = mole_to_weight(c.masses, c.moles);
    EXPECT_EQ(stopped.failure, c.failure) << c.message;
    EXPECT_EQ(stopped.message, c.message);
    EXPECT_TRUE(std::isnan(stopped.mean_molar_mass) && stopped.weight_ratio.empty()) << c.message;
  }
  // A stop of the forward conversion has no mean molar mass either.
  EXPECT_TRUE(std::isnan(
      weight_to_mole(std::vector<double>{18, 0, 0}, std::vector<double>{0.5, 0.2, 0.3})
          .mean_molar_mass));
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A batch's rows are the single conversions, bit for bit, with their notes in row order,
// and its shapes are checked before anything is written.
TEST(MoleToWeightRows, EachRowIsTheSingleConversionBitForBit) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  for (const std::size_t n : {1U, 3U, 20U}) {
    std::vector<double> masses = random_mixture(generator, n).molar_masses;
    std::vector<std::vector<double>> rows;
    for (int k = 0; k < 9; ++k) {
      rows.push_back(random_mixture(generator, n).ratios);
    }
    rows[2].assign(n, 0.0);  // sums to zero: NaN ratios and a note
    rows[4][n - 1] = -0.25;  // a negative mole ratio: a note
    rows[6][0] = std::nan("");
    std::vector<double> moles;
    for (const std::vector<double>& row : rows) {
      moles.insert(moles.end(), row.begin(), row.end());
    }
    std::vector<double> mole_ratio(moles.size(), -1.0);
    std::vector<double> weight_ratio(moles.size(), -1.0);
    const BatchConversion batch = mole_to_weight_rows(masses, moles, mole_ratio, weight_ratio);
    ASSERT_TRUE(batch.ok()) << batch.message;
    EXPECT_TRUE(batch.failures.empty());
    ASSERT_EQ(batch.mean_molar_mass.size(), rows.size());
    std::size_t note = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", row " + std::to_string(row));
      const Conversion alone = mole_to_weight(masses, rows[row]);
      for (std::size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(same_bits(mole_ratio[row * n + i], alone.mole_ratio[i]));
        EXPECT_TRUE(same_bits(weight_ratio[row * n + i], alone.weight_ratio[i]));
      }
      EXPECT_TRUE(same_bits(batch.mean_molar_mass[row], alone.mean_molar_mass));
      for (const Note& expected : alone.notes) {
        ASSERT_LT(note, batch.notes.size());
        EXPECT_EQ(batch.notes[note].row, row);
        EXPECT_EQ(batch.notes[note].kind, expected.kind);
        EXPECT_EQ(note_message(batch, batch.notes[note]), expected.message);
        ++note;
      }
    }
    EXPECT_EQ(note, batch.notes.size());
    EXPECT_GE(note, 2U);
  }

  std::vector<double> out(6, -1.0);
  const BatchConversion cut = mole_to_weight_rows(std::vector<double>{18, 46, 32},
                                                  std::vector<double>(5, 0.2),
                                                  std::span(out).first(5), std::span(out).first(5));
  EXPECT_EQ(cut.failure, Failure::different_lengths);
  EXPECT_EQ(cut.message, "5 mole ratios are not a whole number of rows of 3 molar masses");
  const BatchConversion other = mole_to_weight_rows(std::vector<double>{18, 46},
                                                    std::vector<double>(4, 0.5), out, out);
  EXPECT_EQ(other.message, "the results take 4 numbers each, not 6 and 6");
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double x) { return x == -1; }));
}

}  // namespace
}  // namespace mixcal
