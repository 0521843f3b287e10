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

}  // namespace
}  // namespace mixcal
