#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <cstddef>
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

TEST(WeightToMole, ByEliminationGivesTheConsolesDoublesBitForBit) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  for (const std::size_t n : {1U, 2U, 3U, 7U, 40U, 300U}) {
    const Mixture typed = random_mixture(generator, n);
    const Conversion result =
        weight_to_mole(typed.molar_masses, typed.weight_ratios, Method::elimination);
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
       "there are 2 molar masses and 1 weight ratio"},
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
       "too many components: 23172, where at most 23171 can be converted"},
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
      {"weights that are not finite: named as such, not as negative",
       {{10, 20, 30}, {-std::numeric_limits<double>::infinity(), 1,
                       std::numeric_limits<double>::quiet_NaN()}},
       {{NoteKind::ratio_not_finite, 1,
         "the weight ratio of component 1 is -inf, which is not a finite number: the ratios have "
         "no meaning"},
        {NoteKind::ratio_not_finite, 3,
         "the weight ratio of component 3 is nan, which is not a finite number: the ratios have "
         "no meaning"}}},
      {"a weight typed as -0 and a residue of the other sign",
       {{59.671, 13.912, 91.679, 47.931}, {-0.0, 0.61, 0.91, 0.475}},
       {{NoteKind::rounding_residue, 1,
         "component 1: mole ratio -2.7755575615628914e-17 (a rounding residue: with a weight "
         "ratio of 0 it is exactly 0)"}}},
      {"an absent reference component",
       {{18.015, 46.069, 58.44}, {0, 0.4, 0.6}},
       {{NoteKind::rounding_residue, 1,
         "component 1: mole ratio 5.551115123125783e-17 (a rounding residue: with a weight "
         "ratio of 0 it is exactly 0)"}}},
      {"an absent component that the solve gives exactly", {{18, 46, 58}, {0.5, 0.5, 0}}, {}},
  };
  // The elimination notes each case; correctly rounded ratios have no residue to note,
  // and the same notes on the values.
  for (const Case& c : cases) {
    for (const Method method : {Method::elimination, Method::correctly_rounded}) {
      const Conversion result = weight_to_mole(c.input.molar_masses, c.input.weight_ratios, method);
      ASSERT_TRUE(result.ok()) << c.name;
      std::vector<Expected> expected = c.notes;
      if (method == Method::correctly_rounded) {
        std::erase_if(expected, [](const Expected& note) {
          return note.kind == NoteKind::rounding_residue || note.kind == NoteKind::trace;
        });
      }
      ASSERT_EQ(result.notes.size(), expected.size()) << c.name;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.notes[i].kind, expected[i].kind) << c.name;
        EXPECT_EQ(result.notes[i].component, expected[i].component) << c.name;
        EXPECT_EQ(result.notes[i].message, expected[i].message) << c.name;
      }
    }
  }
}

TEST(WeightToMole, ATraceTheSolveCannotResolveComesWithTheDirectQuotient) {
  // Water's mole ratio is 1 minus the others: about 6e-20, far below the 1e-16 or so
  // of rounding in that difference.
  const Conversion result = weight_to_mole(std::vector<double>{18.015, 46.069, 58.44},
                                           std::vector<double>{1e-19, 0.4, 0.6},
                                           Method::elimination);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result.notes.size(), 1U);
  const Note& trace = result.notes[0];
  EXPECT_EQ(trace.kind, NoteKind::trace);
  EXPECT_EQ(trace.component, 1);
  const double exact = (1e-19 / 18.015) / (1e-19 / 18.015 + 0.4 / 46.069 + 0.6 / 58.44);
  EXPECT_NEAR(trace.value, exact, 0x1p-30 * exact);
  EXPECT_NE(trace.message.find("component 1: mole ratio "), std::string::npos) << trace.message;
  EXPECT_NE(trace.message.find("the direct quotient gives"), std::string::npos) << trace.message;
  // The ratio itself stays the console's; correctly rounded, it is the nearest double.
  EXPECT_GT(std::fabs(result.mole_ratio[0] - exact), 0x1p-20 * exact);
  const Conversion rounded = weight_to_mole(std::vector<double>{18.015, 46.069, 58.44},
                                            std::vector<double>{1e-19, 0.4, 0.6});
  EXPECT_TRUE(rounded.notes.empty());
  EXPECT_NEAR(rounded.mole_ratio[0], exact, 0x1p-50 * exact);
}

// Rows of one batch, each as weight_to_mole converts it alone: ordinary mixtures, rows
// with notes, and rows that stop (the workspace serves the next row all the same).
TEST(WeightToMoleRows, EachRowIsTheSingleConversionBitForBit) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  struct Case {
    std::size_t n;
    bool massless_pair;  // components 2 and 3 of molar mass 0: rows stop but for row 2
    std::size_t stops;
    bool massless = true;  // component 2 of molar mass 0: a note on every row
  };
  for (const Method method : {Method::correctly_rounded, Method::elimination}) {
  for (const Case c : {Case{1, false, 0}, Case{3, false, 1}, Case{3, true, 11}, Case{20, false, 1},
                       Case{5, false, 0, false}}) {
    const std::size_t n = c.n;
    std::vector<double> masses = random_mixture(generator, n).molar_masses;
    if (n > 1 && c.massless) {
      masses[1] = 0;  // a note on every row; with no weight either, a row that stops
    }
    if (c.massless_pair) {
      masses[2] = 0;
    }
    std::vector<std::vector<double>> rows;
    for (int k = 0; k < 12; ++k) {
      rows.push_back(random_mixture(generator, n).weight_ratios);
    }
    if (n > 1) {
      rows[2].assign(n, 0.0);  // sums to zero: NaN ratios and a note
      rows[4][n - 1] = -0.25;  // a negative weight: a note
      rows[6][0] = 1e-19;      // below what the solve resolves
      rows[8][1] = 0;          // component 2 has neither mass nor weight: a stop
    }
    std::vector<double> weights;
    for (const std::vector<double>& row : rows) {
      weights.insert(weights.end(), row.begin(), row.end());
    }
    std::vector<double> mole_ratio(weights.size(), -1.0);
    std::vector<double> weight_ratio(weights.size(), -1.0);
    const BatchConversion batch =
        weight_to_mole_rows(masses, weights, mole_ratio, weight_ratio, method);
    ASSERT_TRUE(batch.ok()) << batch.message;
    std::vector<std::pair<std::size_t, Note>> expected_notes;
    std::size_t expected_failures = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", row " + std::to_string(row));
      const Conversion alone = weight_to_mole(masses, rows[row], method);
      const auto from = static_cast<std::ptrdiff_t>(row * n);
      const auto to = static_cast<std::ptrdiff_t>(row * n + n);
      const std::vector<double> got_x(mole_ratio.begin() + from, mole_ratio.begin() + to);
      const std::vector<double> got_w(weight_ratio.begin() + from, weight_ratio.begin() + to);
      ASSERT_EQ(batch.mean_molar_mass.size(), rows.size());
      if (alone.ok()) {
        EXPECT_TRUE(same_bits(got_x, alone.mole_ratio));
        EXPECT_TRUE(same_bits(got_w, alone.weight_ratio));
        EXPECT_TRUE(same_bits(std::vector<double>{batch.mean_molar_mass[row]},
                              std::vector<double>{alone.mean_molar_mass}));
      } else {
        EXPECT_TRUE(std::isnan(batch.mean_molar_mass[row]));
        EXPECT_TRUE(std::all_of(got_x.begin(), got_x.end(), [](double x) { return std::isnan(x); }));
        EXPECT_TRUE(std::all_of(got_w.begin(), got_w.end(), [](double w) { return std::isnan(w); }));
        const auto failure = std::find_if(batch.failures.begin(), batch.failures.end(),
                                          [row](const RowFailure& f) { return f.row == row; });
        ASSERT_NE(failure, batch.failures.end());
        ++expected_failures;
        EXPECT_EQ(failure->failure, alone.failure);
        EXPECT_EQ(failure->zero_pivot_step, alone.zero_pivot_step);
        const std::span<const std::int32_t> components = singular_components_of(batch, *failure);
        EXPECT_EQ(std::vector<std::int32_t>(components.begin(), components.end()),
                  alone.singular_components);
        EXPECT_EQ(failure_message(batch, *failure), alone.message);
      }
      for (const Note& note : alone.notes) {
        expected_notes.push_back({row, note});
      }
    }
    SCOPED_TRACE("n = " + std::to_string(n));
    EXPECT_EQ(batch.failures.size(), expected_failures);
    EXPECT_EQ(expected_failures, c.stops);
    ASSERT_EQ(batch.notes.size(), expected_notes.size());
    for (std::size_t i = 0; i < expected_notes.size(); ++i) {
      const auto& [row, expected] = expected_notes[i];
      EXPECT_EQ(batch.notes[i].row, row);
      EXPECT_EQ(batch.notes[i].kind, expected.kind);
      EXPECT_EQ(batch.notes[i].component, expected.component);
      EXPECT_TRUE(same_bits(std::vector<double>{batch.notes[i].value},
                            std::vector<double>{expected.value}));
      EXPECT_EQ(note_message(batch, batch.notes[i]), expected.message);
    }
    EXPECT_GE(batch.notes.size(), n == 1 ? 0U : c.massless ? rows.size() + 2 : 2U)
        << "rows meant to carry notes carry none";
  }
  }
}

// A stop that the input does not explain (a molar mass beyond what the elimination
// resolves, every value positive) keeps the spread of the row's molar masses, which its
// words quote when read.
TEST(WeightToMoleRows, AStopsWordsWhenReadAreTheSingleCallsWithTheMolarMassesSpread) {
  const std::vector<double> masses{1e19, 18, 30};
  const std::vector<double> weights{1, 1, 1, 1, 2, 3};
  std::vector<double> mole_ratio(weights.size());
  std::vector<double> weight_ratio(weights.size());
  const BatchConversion batch =
      weight_to_mole_rows(masses, weights, mole_ratio, weight_ratio, Method::elimination);
  ASSERT_EQ(batch.failures.size(), 2U);
  for (const RowFailure& failure : batch.failures) {
    const Conversion alone = weight_to_mole(
        masses, std::span<const double>(weights).subspan(failure.row * 3, 3), Method::elimination);
    ASSERT_EQ(alone.failure, Failure::zero_pivot);
    EXPECT_EQ(failure.largest_molar_mass, 1e19);
    EXPECT_EQ(failure.smallest_molar_mass, 18);
    EXPECT_EQ(failure_message(batch, failure), alone.message);
    EXPECT_NE(alone.message.find("1e+19"), std::string::npos) << alone.message;
  }
}

TEST(WeightToMoleRows, AShapeOrSizeThatCannotBeConvertedStopsTheWholeBatch) {
  struct Case {
    const char* name;
    std::size_t components;
    std::size_t weights;
    std::size_t results;
    Failure failure;
    std::string message;
  };
  const Case cases[] = {
      {"a row cut short", 3, 7, 7, Failure::different_lengths,
       "7 weight ratios are not a whole number of rows of 3 molar masses"},
      {"results of another size", 2, 4, 6, Failure::different_lengths,
       "the results take 4 numbers each, not 6 and 6"},
      {"no components", 0, 0, 0, Failure::no_components,
       "the number of components must be at least 1, found 0"},
      {"beyond the largest count", max_components + 1U, 0, 0, Failure::too_large,
       "too many components: 23172, where at most 23171 can be converted"},
  };
  for (const Case& c : cases) {
    const std::vector<double> masses(c.components, 10.0);
    const std::vector<double> weights(c.weights, 0.5);
    std::vector<double> mole_ratio(c.results, -1.0);
    std::vector<double> weight_ratio(c.results, -1.0);
    const BatchConversion batch = weight_to_mole_rows(masses, weights, mole_ratio, weight_ratio);
    EXPECT_EQ(batch.failure, c.failure) << c.name;
    EXPECT_EQ(batch.message, c.message) << c.name;
    EXPECT_TRUE(batch.notes.empty() && batch.failures.empty()) << c.name;
    EXPECT_TRUE(std::all_of(mole_ratio.begin(), mole_ratio.end(), [](double x) { return x == -1; }))
        << c.name << ": written to";
  }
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
    const Conversion result = weight_to_mole(masses, weights, Method::elimination);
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
