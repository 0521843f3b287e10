#include "linalg/blocked_elimination.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "edge_doubles.h"
#include "linalg/extended.h"
#include "reference_elimination.h"
#include "test_scale.h"
#include "test_seed.h"

namespace mixcal {
namespace {

using Matrix = std::vector<double>;  // column-major n x n

// Kinds of matrix that stress the points where a reordering could show: ties between
// pivot candidates, exact cancellations, zero rows and columns, non-finite values.
// zero_multipliers is nearly upper triangular, so that most multipliers are zero,
// with negative zeros and a few infinities right of the diagonal and in b: a row whose
// multiplier is zero must be left untouched, and adding 0 * u instead would show
// (-0 + 0 is +0, 0 * inf is NaN).
enum class Kind {
  uniform,
  small_integers,
  sparse,
  special_values,
  zero_column,
  repeated_rows,
  zero_multipliers
};

constexpr Kind all_kinds[] = {Kind::uniform,         Kind::small_integers, Kind::sparse,
                              Kind::special_values,  Kind::zero_column,    Kind::repeated_rows,
                              Kind::zero_multipliers};

// Non-finite arithmetic is slow on the x87; the kinds full of it stop at this order,
// which still spans more than one panel and one tile.
constexpr std::size_t largest_order_with_specials = 161;

bool is_costly(Kind kind) { return kind == Kind::special_values || kind == Kind::zero_multipliers; }

double signed_zero(std::mt19937_64& generator) { return generator() % 2 == 0 ? 0.0 : -0.0; }

double special_value(std::mt19937_64& generator) {
  return testing::edge_doubles[generator() % std::size(testing::edge_doubles)];
}

Matrix make_matrix(Kind kind, std::size_t n, std::mt19937_64& generator) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> small(-2, 2);
  Matrix a(n * n);
  for (double& entry : a) {
    switch (kind) {
      case Kind::small_integers:
        entry = small(generator);
        break;
      case Kind::sparse:
        entry = generator() % 4 == 0 ? uniform(generator) : 0.0;
        break;
      case Kind::special_values:
        entry = generator() % 50 == 0 ? special_value(generator) : uniform(generator);
        break;
      default:
        entry = uniform(generator);
        break;
    }
  }
  if (kind == Kind::zero_multipliers) {
    const double infinity = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < n; ++c) {
      for (std::size_t r = 0; r < n; ++r) {
        double& entry = a[c * n + r];
        if (r > c) {
          // A few multipliers stay non-zero, so that rows are still exchanged.
          entry = generator() % 16 == 0 ? uniform(generator) : signed_zero(generator);
        } else if (r == c) {
          entry = std::copysign(1.0 + uniform(generator) / 2, uniform(generator));
        } else if (generator() % 3 == 0) {
          entry = signed_zero(generator);
        } else if (generator() % (4 * n) == 0) {
          entry = generator() % 2 == 0 ? infinity : -infinity;
        }
      }
    }
  }
  if (kind == Kind::zero_column) {
    const std::size_t c = generator() % n;
    std::fill(a.begin() + static_cast<std::ptrdiff_t>(c * n),
              a.begin() + static_cast<std::ptrdiff_t>((c + 1) * n), 0.0);
  }
  if (kind == Kind::repeated_rows && n > 1) {
    const std::size_t from = generator() % n;
    const std::size_t to = generator() % n;
    for (std::size_t c = 0; c < n; ++c) {
      a[c * n + to] = a[c * n + from];
    }
  }
  return a;
}

bool same_bits(const std::vector<double>& left, const std::vector<double>& right) {
  return left.size() == right.size() &&
         std::memcmp(left.data(), right.data(), left.size() * sizeof(double)) == 0;
}

TEST(BlockedElimination, MatchesTheTextbookOrderBitForBit) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  // Sizes around the panel width (32) and the tile height (128), and a few beyond.
  std::vector<std::size_t> sizes;
  for (std::size_t n = 1; n <= 40; ++n) {
    sizes.push_back(n);
  }
  // A reduced sample still spans two panels and the tile boundary.
  const auto largest = static_cast<std::size_t>(testing::scaled_count(300, 161));
  for (std::size_t n : {63U, 64U, 65U, 96U, 127U, 128U, 129U, 160U, 161U, 255U, 256U, 257U, 300U}) {
    if (n <= largest) {
      sizes.push_back(n);
    }
  }
  int zero_pivots = 0;
  int solved = 0;
  for (std::size_t n : sizes) {
    for (Kind kind : all_kinds) {
      if (is_costly(kind) && n > largest_order_with_specials) {
        continue;
      }
      const Matrix a = make_matrix(kind, n, generator);
      std::vector<double> b(n);
      std::uniform_real_distribution<double> uniform(-1.0, 1.0);
      for (double& entry : b) {
        entry = kind == Kind::zero_multipliers && generator() % 3 == 0 ? signed_zero(generator)
                                                                       : uniform(generator);
      }
      Matrix a_reference = a;
      std::vector<double> x_reference = b;
      const std::int32_t step_reference = testing::reference_eliminate_and_substitute(
          a_reference.data(), x_reference.data(), static_cast<std::int32_t>(n));

      // Every variant of the update kernels this machine can run.
      for (const UpdateKernels& kernels : available_update_kernels()) {
        Matrix a_blocked = a;
        std::vector<double> x_blocked = b;
        std::vector<double> multipliers(n * static_cast<std::size_t>(elimination_panel_width));
        const std::int32_t step_blocked =
            eliminate_and_substitute(a_blocked.data(), x_blocked.data(),
                                     static_cast<std::int32_t>(n), multipliers.data(), kernels);

        ASSERT_EQ(step_blocked, step_reference)
            << kernels.name << ", order " << n << ", kind " << static_cast<int>(kind);
        if (step_reference == 0) {
          ASSERT_TRUE(same_bits(x_blocked, x_reference))
              << kernels.name << ", order " << n << ", kind " << static_cast<int>(kind);
          ++solved;
        } else {
          ++zero_pivots;
        }
      }
    }
  }
  std::printf("compared %d solved systems and %d zero pivots, orders 1 to %lu, kernels:", solved,
              zero_pivots, static_cast<unsigned long>(sizes.back()));
  for (const UpdateKernels& kernels : available_update_kernels()) {
    std::printf(" %s", kernels.name);
  }
  std::printf("\n");
  // The generators must reach both outcomes for the comparison to mean anything.
  EXPECT_GT(solved, 100);
  EXPECT_GT(zero_pivots, 10);
}

// 34 is the smallest order with a pair of columns right of the first panel. Every
// multiplier of the identity is zero, so no row below the first may take 0 * inf. Each
// variant is run: the vector ones skip zero multipliers by themselves, so only the
// exact one sees whether the solver said that rows may be skipped.
TEST(BlockedElimination, RowsWithZeroMultiplierStayUntouchedRightOfThePanel) {
  constexpr std::size_t n = 34;
  Matrix identity(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    identity[i * n + i] = 1.0;
  }
  identity[32 * n + 0] = std::numeric_limits<double>::infinity();  // a(1, 33)
  std::vector<double> expected(n, 1.0);
  expected[0] = -std::numeric_limits<double>::infinity();
  for (const UpdateKernels& kernels : available_update_kernels()) {
    Matrix a = identity;
    std::vector<double> x(n, 1.0);
    std::vector<double> multipliers(n * static_cast<std::size_t>(elimination_panel_width));
    ASSERT_EQ(eliminate_and_substitute(a.data(), x.data(), n, multipliers.data(), kernels), 0)
        << kernels.name;
    EXPECT_EQ(x, expected) << kernels.name;
  }
}

TEST(BlockedElimination, ReportsItsProgressAfterEachPanelWithoutChangingTheResult) {
  const std::int32_t n = 100;  // panels end after columns 32, 64, 96 and 100
  Matrix a(static_cast<std::size_t>(n) * n);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> entry(-1, 1);
  for (double& value : a) {
    value = entry(random);
  }
  std::vector<double> x(static_cast<std::size_t>(n), 1.0);
  Matrix a_watched = a;
  std::vector<double> x_watched = x;
  std::vector<double> multipliers(static_cast<std::size_t>(n) * elimination_panel_width);

  std::vector<double> reported;
  const SolveProgress progress{
      [](void* seen, double work_done) {
        static_cast<std::vector<double>*>(seen)->push_back(work_done);
      },
      &reported};
  ASSERT_EQ(eliminate_and_substitute(a_watched.data(), x_watched.data(), n, multipliers.data(),
                                     &progress),
            0);
  ASSERT_EQ(eliminate_and_substitute(a.data(), x.data(), n, multipliers.data()), 0);
  EXPECT_EQ(std::memcmp(x.data(), x_watched.data(), x.size() * sizeof(double)), 0);

  // The share of the n^3 / 3 multiply-adds left with the trailing matrix gone.
  const std::vector<double> expected = {1 - 0.68 * 0.68 * 0.68, 1 - 0.36 * 0.36 * 0.36,
                                        1 - 0.04 * 0.04 * 0.04, 1.0};
  ASSERT_EQ(reported.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(reported[i], expected[i], 1e-12) << "panel " << i + 1;
  }
}

// A clock that moves only when a kernel runs, by what that kernel costs: the choice is
// then the same on every machine, whatever else it is doing.
std::uint64_t ticks = 0;
std::uint64_t tick_clock() { return ticks; }

template <std::uint64_t cost>
void counted_rows(double* column, const double* t, double u, bool may_skip, std::size_t first,
                  std::size_t last) {
  ticks += cost * (last - first);
  available_update_kernels().front().rows(column, t, u, may_skip, first, last);
}

template <std::uint64_t cost>
void counted_panel_pair(double* left, double* right, const double* t, std::size_t t_stride,
                        const double* u_left, const double* u_right, const bool* may_skip,
                        std::size_t steps, std::size_t first, std::size_t last) {
  ticks += cost * steps * 2 * (last - first);
  available_update_kernels().front().panel_pair(left, right, t, t_stride, u_left, u_right,
                                                may_skip, steps, first, last);
}

double exact_quotient(double a, double d) { return available_update_kernels().front().quotient(a, d); }

// The solution of a x = b with the update kernels measured among `trials`.
std::vector<double> measured_solution(const Matrix& a, const std::vector<double>& b,
                                      KernelTrials& trials) {
  const auto n = static_cast<std::int32_t>(b.size());
  Matrix a_measured = a;
  std::vector<double> x = b;
  std::vector<double> multipliers(b.size() * elimination_panel_width);
  EXPECT_EQ(eliminate_and_substitute(a_measured.data(), x.data(), n, multipliers.data(), trials),
            0);
  return x;
}

TEST(MeasuredKernelChoice, TakesTheVariantTheClockFindsFasterAndKeepsTheBits) {
  const UpdateKernels cheap{"cheap", counted_rows<1>, counted_panel_pair<1>, exact_quotient, false};
  const UpdateKernels costly{"costly", counted_rows<3>, counted_panel_pair<3>, exact_quotient,
                             false};
  // 300 rows: two tiles in each of the first panels, so that the choice comes from
  // tiles of three panels and is made before the solve ends.
  const std::int32_t n = 300;
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> entry(-1, 1);
  Matrix a(static_cast<std::size_t>(n) * n);
  for (double& value : a) {
    value = entry(random);
  }
  std::vector<double> b(static_cast<std::size_t>(n), 1.0);
  std::vector<double> multipliers(static_cast<std::size_t>(n) * elimination_panel_width);
  Matrix a_expected = a;
  std::vector<double> x_expected = b;
  ASSERT_EQ(eliminate_and_substitute(a_expected.data(), x_expected.data(), n, multipliers.data(),
                                     available_update_kernels().front()),
            0);

  for (const bool cheap_first : {true, false}) {
    SCOPED_TRACE(cheap_first ? "the cheap variant first" : "the costly variant first");
    KernelTrials trials;
    trials.candidates = {cheap_first ? &cheap : &costly, cheap_first ? &costly : &cheap};
    trials.count = 2;
    trials.clock = tick_clock;
    const std::vector<double> x_measured = measured_solution(a, b, trials);
    ASSERT_NE(trials.chosen, nullptr);
    EXPECT_STREQ(trials.chosen->name, "cheap");
    for (std::size_t i = 0; i < trials.count; ++i) {
      EXPECT_EQ(trials.tiles[i], tiles_timed_per_candidate);
    }
    // a tick per update for the cheap one, three for the costly one
    EXPECT_DOUBLE_EQ(trials.least_time_per_update[cheap_first ? 0 : 1], 1.0);
    EXPECT_DOUBLE_EQ(trials.least_time_per_update[cheap_first ? 1 : 0], 3.0);
    EXPECT_EQ(std::memcmp(x_measured.data(), x_expected.data(), x_expected.size() * sizeof(double)),
              0);
  }
}

// The solver's own choice, from an order where it measures (over the x87 only: with the
// integer model the widest fused variant is always the faster): the same bits as every
// variant, and one of the candidates chosen.
TEST(MeasuredKernelChoice, TheSolversOwnChoiceGivesTheSameBits) {
  if (MIXCAL_EXTENDED_SOFT != 0) {
    GTEST_SKIP() << "the solver measures its kernels only where the x87 is the exact backend";
  }
  const std::int32_t n = measured_choice_least_order;
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> entry(-1, 1);
  Matrix a(static_cast<std::size_t>(n) * n);
  for (double& value : a) {
    value = entry(random);
  }
  std::vector<double> b(static_cast<std::size_t>(n));
  for (double& value : b) {
    value = entry(random);
  }
  std::vector<double> multipliers(static_cast<std::size_t>(n) * elimination_panel_width);
  Matrix a_own = a;
  std::vector<double> x_own = b;
  ASSERT_EQ(eliminate_and_substitute(a_own.data(), x_own.data(), n, multipliers.data()), 0);
  Matrix a_exact = a;
  std::vector<double> x_exact = b;
  ASSERT_EQ(eliminate_and_substitute(a_exact.data(), x_exact.data(), n, multipliers.data(),
                                     available_update_kernels().front()),
            0);
  EXPECT_EQ(std::memcmp(x_own.data(), x_exact.data(), x_exact.size() * sizeof(double)), 0);

  KernelTrials trials = default_kernel_trials();
  ASSERT_GE(trials.count, 1U);
  EXPECT_STREQ(trials.candidates[0]->name, selected_update_kernels().name);
  if (trials.count > 1) {
    const std::vector<double> x_measured = measured_solution(a, b, trials);
    ASSERT_NE(trials.chosen, nullptr);
    EXPECT_TRUE(trials.chosen == trials.candidates[0] || trials.chosen == trials.candidates[1]);
    EXPECT_EQ(std::memcmp(x_measured.data(), x_exact.data(), x_exact.size() * sizeof(double)), 0);
    std::printf("the solve measured %s at %.3f ns and %s at %.3f ns per update, and chose %s\n",
                trials.candidates[0]->name, trials.least_time_per_update[0],
                trials.candidates[1]->name, trials.least_time_per_update[1], trials.chosen->name);
  }
}

}  // namespace
}  // namespace mixcal
