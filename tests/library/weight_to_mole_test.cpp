#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mixcal/mixcal.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <thread>
#endif

#include "conversion/conversion_workspace.h"
#include "conversion/convert_weight_to_mole.h"
#include "test_seed.h"

namespace mixcal {
namespace {

struct Mixture {
  std::vector<double> molar_masses;
  std::vector<double> weight_ratios;
};

// The values the console prints its table from, by the console's own path: a
// workspace filled as its dialogue fills it, then converted.
Mixture as_the_console_computes(const Mixture& typed) {
  const auto n = static_cast<std::int32_t>(typed.molar_masses.size());
  ConversionWorkspace workspace;
  EXPECT_EQ(obtain_workspace(n, workspace), StorageStatus::obtained);
  for (std::int32_t i = 1; i <= n; ++i) {
    workspace.molar_weight_array(i) = typed.molar_masses[static_cast<std::size_t>(i - 1)];
    workspace.weight_ratio_array(i, 1) = typed.weight_ratios[static_cast<std::size_t>(i - 1)];
  }
  EXPECT_EQ(convert_weight_to_mole(workspace).zero_pivot_step, 0);
  const double* x = &workspace.mole_ratio(1);
  const double* w = workspace.weight_ratio_array.column_data(1);
  return {{x, x + n}, {w, w + n}};
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

Mixture random_mixture(std::mt19937_64& generator, std::size_t n) {
  std::uniform_real_distribution<double> mass(1.0, 500.0);
  std::uniform_real_distribution<double> weight(0.0, 1.0);
  Mixture mixture;
  for (std::size_t i = 0; i < n; ++i) {
    mixture.molar_masses.push_back(mass(generator));
    mixture.weight_ratios.push_back(weight(generator));
  }
  return mixture;
}

TEST(WeightToMole, GivesTheConsolesDoublesBitForBit) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  for (const std::size_t n : {1U, 2U, 3U, 7U, 40U, 300U}) {
    const Mixture typed = random_mixture(generator, n);
    const Conversion result = weight_to_mole(typed.molar_masses, typed.weight_ratios);
    ASSERT_TRUE(result.ok()) << result.message;
    const Mixture console = as_the_console_computes(typed);
    EXPECT_TRUE(same_bits(result.mole_ratio, console.molar_masses)) << "n = " << n;
    EXPECT_TRUE(same_bits(result.weight_ratio, console.weight_ratios)) << "n = " << n;
  }
  // Dry air by mass: nitrogen, oxygen, argon, carbon dioxide.
  const Conversion air = weight_to_mole(std::vector<double>{28.0134, 31.9988, 39.948, 44.0095},
                                        std::vector<double>{0.7551, 0.2314, 0.0129, 0.0006});
  ASSERT_TRUE(air.ok());
  EXPECT_NEAR(air.mole_ratio[0], 0.7809, 5e-4);
  EXPECT_NEAR(air.mole_ratio[1], 0.2095, 5e-4);
  EXPECT_TRUE(air.notes.empty());
}

TEST(WeightToMole, StopsWithWhatStoppedItAndTheConsolesMessage) {
  struct Case {
    const char* name;
    Mixture input;
    Failure failure;
    std::int32_t step;
    std::vector<std::int32_t> components;
    std::string message;
  };
  const Case cases[] = {
      {"different lengths",
       {{10, 20}, {1}},
       Failure::different_lengths,
       0,
       {},
       "there are 2 molar masses and 1 weight ratios"},
      {"no components",
       {{}, {}},
       Failure::no_components,
       0,
       {},
       "the number of components must be at least 1, found 0"},
      {"no mass, no weight",
       {{18, 0, 46}, {0.5, 0, 0.5}},
       Failure::zero_pivot,
       2,
       {2},
       "zero pivot: component 2 has a molar mass and a weight ratio of 0, so the system for the "
       "mole ratios has no unique solution"},
      {"two massless",
       {{18, 0, 0}, {0.5, 0.2, 0.3}},
       Failure::zero_pivot,
       2,
       {2, 3},
       "zero pivot: components 2 and 3 have a molar mass of 0, so the system for the mole ratios "
       "has no unique solution"},
      {"beyond the largest count",
       {std::vector<double>(max_components + 1U, 10.0),
        std::vector<double>(max_components + 1U, 1.0)},
       Failure::too_large,
       0,
       {},
       "Integer overflow when calculating the amount of memory to allocate"},
  };
  for (const Case& c : cases) {
    const Conversion result = weight_to_mole(c.input.molar_masses, c.input.weight_ratios);
    EXPECT_EQ(result.failure, c.failure) << c.name;
    EXPECT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.zero_pivot_step, c.step) << c.name;
    EXPECT_EQ(result.singular_components, c.components) << c.name;
    EXPECT_EQ(result.message, c.message) << c.name;
    EXPECT_TRUE(result.mole_ratio.empty() && result.weight_ratio.empty()) << c.name;
  }
}

TEST(WeightToMole, NamesTheValuesTheRatiosCannotBeTrustedFor) {
  struct Expected {
    NoteKind kind;
    std::int32_t component;
    std::string message;
  };
  struct Case {
    const char* name;
    Mixture input;
    std::vector<Expected> notes;
  };
  const Case cases[] = {
      {"physical input", {{18, 46, 58}, {0.2, 0.3, 0.5}}, {}},
      {"a molar mass of 0 and a negative weight",
       {{18, 0, 46}, {0.5, -0.25, 0.5}},
       {{NoteKind::molar_mass_not_positive, 2,
         "the molar mass of component 2 is 0, which is not a positive number: the ratios have no "
         "physical meaning"},
        {NoteKind::negative_weight_ratio, 2,
         "the weight ratio of component 2 is -0.25, which is negative: the ratios have no "
         "physical meaning"}}},
      {"a subnormal molar mass",
       {{18, 1e-310}, {0.5, 0.5}},
       {{NoteKind::molar_mass_too_small, 2,
         "the molar mass of component 2 is 1e-310, too small to compute with (below 2.2e-308): "
         "its ratios to the other molar masses may not be numbers"}}},
      {"a value that needs all 17 digits to read back",
       {{10, 20}, {-(0.1 + 0.2), 1}},
       {{NoteKind::negative_weight_ratio, 1,
         "the weight ratio of component 1 is -0.30000000000000004, which is negative: the "
         "ratios have no physical meaning"}}},
      {"weights summing to zero",
       {{10, 20}, {1, -1}},
       {{NoteKind::negative_weight_ratio, 2,
         "the weight ratio of component 2 is -1, which is negative: the ratios have no physical "
         "meaning"},
        {NoteKind::weight_ratios_sum_to_zero, 0,
         "the weight ratios sum to zero, so they cannot be normalised: the ratios are "
         "undefined"}}},
      {"a weight of -0 is no negative weight", {{10, 20}, {1, -0.0}}, {}},
      {"a weight typed as -0 and a residue of the other sign",
       {{59.671, 13.912, 91.679, 47.931}, {-0.0, 0.61, 0.91, 0.475}},
       {{NoteKind::rounding_residue, 1,
         "component 1: mole ratio -2.7755575615628914e-17 is a rounding residue: with a weight "
         "ratio of 0 it is exactly 0"}}},
      {"an absent reference component",
       {{18.015, 46.069, 58.44}, {0, 0.4, 0.6}},
       {{NoteKind::rounding_residue, 1,
         "component 1: mole ratio 5.551115123125783e-17 is a rounding residue: with a weight "
         "ratio of 0 it is exactly 0"}}},
      {"an absent component that the solve gives exactly", {{18, 46, 58}, {0.5, 0.5, 0}}, {}},
  };
  for (const Case& c : cases) {
    const Conversion result = weight_to_mole(c.input.molar_masses, c.input.weight_ratios);
    ASSERT_TRUE(result.ok()) << c.name;
    ASSERT_EQ(result.notes.size(), c.notes.size()) << c.name;
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
      EXPECT_EQ(result.notes[i].kind, c.notes[i].kind) << c.name;
      EXPECT_EQ(result.notes[i].component, c.notes[i].component) << c.name;
      EXPECT_EQ(result.notes[i].message, c.notes[i].message) << c.name;
    }
  }
}

TEST(WeightToMole, ATraceTheSolveCannotResolveComesWithTheDirectQuotient) {
  // Water's mole ratio is 1 minus the others: about 6e-20, far below the 1e-16 or so
  // of rounding in that difference.
  const Conversion result = weight_to_mole(std::vector<double>{18.015, 46.069, 58.44},
                                           std::vector<double>{1e-19, 0.4, 0.6});
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result.notes.size(), 1U);
  const Note& trace = result.notes[0];
  EXPECT_EQ(trace.kind, NoteKind::trace);
  EXPECT_EQ(trace.component, 1);
  const double exact = (1e-19 / 18.015) / (1e-19 / 18.015 + 0.4 / 46.069 + 0.6 / 58.44);
  EXPECT_NEAR(trace.value, exact, 0x1p-30 * exact);
  EXPECT_NE(trace.message.find("component 1: mole ratio "), std::string::npos) << trace.message;
  EXPECT_NE(trace.message.find("the direct quotient gives"), std::string::npos) << trace.message;
  // The ratio itself stays the console's.
  EXPECT_GT(std::fabs(result.mole_ratio[0] - exact), 0x1p-20 * exact);
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// A trace note's error size is a bound: the one-digit figure it quotes is at least
// the distance between the solve's ratio and the direct quotient. Over these
// mixtures, most distances would round down to their nearest one-digit figure.
TEST(WeightToMole, ATracesErrorSizeIsRoundedUpToABound) {
  int notes = 0;
  int nearest_below = 0;
  for (int k = 0; k < 40; ++k) {
    std::vector<double> masses{18.015, 46.069, 58.44};
    std::vector<double> weights{std::pow(10.0, -19 + 3.0 * k / 39), 0.4 + 0.01 * k,
                                0.6 - 0.01 * k};
    if (k % 2 == 1) {
      masses.push_back(32.04);
      weights.push_back(0.3);
    }
    const Conversion result = weight_to_mole(masses, weights);
    ASSERT_TRUE(result.ok());
    for (const Note& note : result.notes) {
      const std::size_t within = note.message.find("only to within ");
      if (note.kind != NoteKind::trace || within == std::string::npos) {
        continue;
      }
      ++notes;
      const double bound = std::strtod(note.message.c_str() + within + 15, nullptr);
      const double error =
          std::fabs(result.mole_ratio[static_cast<std::size_t>(note.component - 1)] - note.value);
      EXPECT_GE(bound, error) << note.message;
      char nearest[40];
      std::snprintf(nearest, sizeof nearest, "%.0e", error);
      nearest_below += std::strtod(nearest, nullptr) < error;
    }
  }
  EXPECT_GT(notes, 20);
  EXPECT_GT(nearest_below, 0) << "no distance here would round down";
}

TEST(WeightToMole, CallsOnSeveralThreadsAtOnceGiveTheSameBits) {
  std::mt19937_64 generator(7);
  const Mixture typed = random_mixture(generator, 200);
  const Conversion alone = weight_to_mole(typed.molar_masses, typed.weight_ratios);
  std::vector<Conversion> results(4);
  std::vector<std::thread> threads;
  for (Conversion& result : results) {
    threads.emplace_back([&typed, &result] {
      for (int round = 0; round < 5; ++round) {
        result = weight_to_mole(typed.molar_masses, typed.weight_ratios);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (const Conversion& result : results) {
    EXPECT_TRUE(same_bits(result.mole_ratio, alone.mole_ratio));
  }
}
#endif

}  // namespace
}  // namespace mixcal
