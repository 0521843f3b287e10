#include "linalg/solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "address_space_limit.h"
#include "death_tests.h"
#include "matrix_builder.h"
#include "sanitizers.h"
#include "test_seed.h"

namespace mixcal {
namespace {

using testing::allocate_matrix;
using testing::matrix_from_rows;

// Solves a system that has a solution: no zero pivot may come.
std::vector<double> solve(const ColumnMajorMatrix& a, const std::vector<double>& b) {
  std::vector<double> x(b.size(), -1.0);
  const SolveStatus status = solution(a, b.data(), x.data(), a.rows);
  EXPECT_EQ(status.zero_pivot_step, 0);
  EXPECT_FALSE(status.storage_refused);
  return x;
}

TEST(Solution, SolvesTheWorkedSystems) {
  struct Case {
    const char* name;
    ColumnMajorMatrix a;
    std::vector<double> b;
    std::vector<double> x;
  };
  Case cases[] = {
      {"exchanges rows 1 and 3",
       matrix_from_rows({{0, 2, 1}, {1, 1, 1}, {2, 1, 3}}),
       {5, 4, 7},
       {1, 2, 1}},
      {"tie keeps the top row", matrix_from_rows({{1, 1}, {-1, 1}}), {2, 0}, {1, 1}},
      {"order 1", matrix_from_rows({{4}}), {3}, {0.75}},
      {"diagonal",
       matrix_from_rows({{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}),
       {1, 1, 1},
       {0.5, 0.25, 0.125}},
      {"conversion system",
       matrix_from_rows({{1.7, -0.9}, {-0.5, 2.5}}),
       {0.3, 0.5},
       {6.0 / 19, 5.0 / 19}},
  };
  for (const Case& c : cases) {
    const std::vector<double> x = solve(c.a, c.b);
    ASSERT_EQ(x.size(), c.x.size()) << c.name;
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(x[i], c.x[i], 4 * std::numeric_limits<double>::epsilon())
          << c.name << " x(" << i + 1 << ")";
    }
  }
}

TEST(Solution, OrderZeroComputesNothing) {
  ColumnMajorMatrix a = allocate_matrix(0, 0);
  double x = 42.0;
  EXPECT_EQ(solution(a, nullptr, &x, 0).zero_pivot_step, 0);
  EXPECT_EQ(x, 42.0);
}

TEST(Solution, LeavesItsInputsUnchanged) {
  const ColumnMajorMatrix a = matrix_from_rows({{0, 2, 1}, {1, 1, 1}, {2, 1, 3}});
  const std::vector<double> b{5, 4, 7};
  solve(a, b);
  EXPECT_EQ(b, (std::vector<double>{5, 4, 7}));
  const double expected[3][3] = {{0, 2, 1}, {1, 1, 1}, {2, 1, 3}};
  for (std::int32_t r = 1; r <= 3; ++r) {
    for (std::int32_t c = 1; c <= 3; ++c) {
      EXPECT_EQ(a(r, c), expected[r - 1][c - 1]);
    }
  }
}

// The update a(2,2) = -2 + 3 * fl(2/3) is -2^-53 with a 64-bit significand but exactly
// zero in double arithmetic, which would report a zero pivot on step 2.
TEST(Solution, ExtendedPrecisionDecidesABorderlinePivot) {
  const ColumnMajorMatrix a = matrix_from_rows({{3, 2}, {-3, -2}});
  const std::vector<double> x = solve(a, {1, 2});
  EXPECT_EQ(x[0], std::ldexp(1.0, 54));       // about 1.8e16
  EXPECT_EQ(x[1], -3 * std::ldexp(1.0, 53));  // about -2.7e16
}

TEST(Solution, RowsWithAZeroInThePivotColumnAreNotUpdated) {
  // Updating row 2 would compute -0 * inf = NaN in a(2,2).
  const double inf = std::numeric_limits<double>::infinity();
  const ColumnMajorMatrix a = matrix_from_rows({{1, inf}, {0, 1}});
  const std::vector<double> x = solve(a, {1, 1});
  EXPECT_EQ(x[1], 1.0);
  EXPECT_EQ(x[0], -inf);
}

TEST(Solution, ANaNCandidateIsNeverChosenAndEliminationGoesOn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN on the diagonal stays the pivot; every result is then NaN, no report.
  std::vector<double> x = solve(matrix_from_rows({{nan, 1}, {5, 1}}), {1, 1});
  EXPECT_TRUE(std::isnan(x[0]));
  EXPECT_TRUE(std::isnan(x[1]));
  // A NaN below the diagonal loses to a number: rows 1 and 3 are exchanged, and the
  // NaN row is still eliminated (NaN counts as not zero).
  x = solve(matrix_from_rows({{1, 0, 0}, {nan, 1, 0}, {2, 0, 1}}), {1, 1, 1});
  EXPECT_TRUE(std::isnan(x[1]));
}

TEST(Solution, AZeroPivotEndsTheSolveAndReturnsItsStep) {
  struct Case {
    const char* name;
    ColumnMajorMatrix a;
    std::int32_t step;
  };
  Case cases[] = {
      {"order 1", matrix_from_rows({{0}}), 1},
      {"negative zero", matrix_from_rows({{-0.0}}), 1},
      {"row 2 reduced to zeros", matrix_from_rows({{1, 2}, {1, 2}}), 2},
      {"zero after an exchange", matrix_from_rows({{1, 2, 3}, {1, 2, 3}, {0, 1, 1}}), 3},
      {"zero middle column", matrix_from_rows({{1, 0, 3}, {2, 0, 1}, {4, 0, 5}}), 2},
  };
  for (const Case& c : cases) {
    std::vector<double> b(static_cast<std::size_t>(c.a.rows), 1.0);
    std::vector<double> x(b.size());
    EXPECT_EQ(solution(c.a, b.data(), x.data(), c.a.rows).zero_pivot_step, c.step) << c.name;
  }
}

// The consuming entry is the same solve in the caller's storage: the same bits and the
// same zero-pivot steps, with the matrix left eliminated (its unit diagonal) rather
// than copied.
TEST(SolutionConsumingMatrix, GivesTheSameBitsAndStatusesInTheMatrixItself) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  struct Case {
    std::string name;
    ColumnMajorMatrix a;
  };
  std::vector<Case> cases;
  cases.push_back({"row 2 reduced to zeros", matrix_from_rows({{1, 2}, {1, 2}})});
  cases.push_back({"zero middle column", matrix_from_rows({{1, 0, 3}, {2, 0, 1}, {4, 0, 5}})});
  for (std::int32_t n : {1, 3, 33, 70}) {
    ColumnMajorMatrix a = allocate_matrix(n, n);
    for (std::int32_t c = 1; c <= n; ++c) {
      for (std::int32_t r = 1; r <= n; ++r) {
        a(r, c) = entry(generator);
      }
    }
    cases.push_back({"random order " + std::to_string(n), std::move(a)});
  }
  for (Case& c : cases) {
    const std::int32_t n = c.a.rows;
    std::vector<double> b(static_cast<std::size_t>(n));
    for (double& value : b) {
      value = entry(generator);
    }
    std::vector<double> x_copying(b.size());
    std::vector<double> x_consuming(b.size());
    const SolveStatus copying = solution(c.a, b.data(), x_copying.data(), n);
    const SolveStatus consuming = solution_consuming_matrix(c.a, b.data(), x_consuming.data(), n);
    EXPECT_EQ(consuming.zero_pivot_step, copying.zero_pivot_step) << c.name;
    EXPECT_FALSE(consuming.storage_refused) << c.name;
    if (copying.zero_pivot_step == 0) {
      EXPECT_EQ(0, std::memcmp(x_consuming.data(), x_copying.data(), b.size() * sizeof(double)))
          << c.name;
      for (std::int32_t k = 1; k <= n; ++k) {
        EXPECT_EQ(c.a(k, k), 1.0) << c.name << ": a(" << k << ", " << k << ")";
      }
    }
  }
}

// Its own process, since the address-space limit stays with it.
TEST(SolutionDeathTest, WorkingStorageThatCannotBeObtainedIsReportedToTheCaller) {
  if (const char* reason = testing::address_space_limit_unavailable()) {
    GTEST_SKIP() << reason;
  }
  const auto limited = [] {
    // The matrix of order 20000 (3.2 GB) is obtained but never touched; its working
    // copy needs as much again, which a limit of 4 GB refuses.
    const ColumnMajorMatrix big{
        allocate_doubles(std::size_t{20000} * 20000, InitialValue::unspecified), 20000, 20000};
    testing::limit_address_space(std::uint64_t{4} << 30);
    std::vector<double> b(20000, 1.0);
    std::vector<double> x(20000, -1.0);
    const SolveStatus status = solution(big, b.data(), x.data(), 20000);
    const bool untouched = x[0] == -1.0 && x[19999] == -1.0;
    std::fprintf(stderr, "refused %d, x untouched %d\n", status.storage_refused, untouched);
    std::exit(status.storage_refused && untouched && status.zero_pivot_step == 0 ? 0 : 1);
  };
  EXPECT_EXIT(limited(), ::testing::ExitedWithCode(0), "refused 1, x untouched 1");
}

// Random systems, solved and checked by their scaled residual
// |b - A x|_inf / (|A|_inf |x|_inf eps), which stays small for a backward-stable solve.
TEST(Solution, RandomSystemsHaveSmallScaledResiduals) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  for (std::int32_t n : {1, 2, 3, 4, 7, 16, 50, 129}) {
    ColumnMajorMatrix a = allocate_matrix(n, n);
    std::vector<double> b(static_cast<std::size_t>(n));
    for (std::int32_t c = 1; c <= n; ++c) {
      for (std::int32_t r = 1; r <= n; ++r) {
        a(r, c) = entry(generator);
      }
    }
    for (double& value : b) {
      value = entry(generator);
    }
    const std::vector<double> x = solve(a, b);
    double residual = 0;
    double a_norm = 0;
    double x_norm = 0;
    for (std::int32_t r = 1; r <= n; ++r) {
      long double ax = 0;
      double row_sum = 0;
      for (std::int32_t c = 1; c <= n; ++c) {
        ax += static_cast<long double>(a(r, c)) * x[static_cast<std::size_t>(c - 1)];
        row_sum += std::fabs(a(r, c));
      }
      residual = std::max(residual,
                          std::fabs(static_cast<double>(b[static_cast<std::size_t>(r - 1)] - ax)));
      a_norm = std::max(a_norm, row_sum);
      x_norm = std::max(x_norm, std::fabs(x[static_cast<std::size_t>(r - 1)]));
    }
    const double scaled = residual / (a_norm * x_norm * std::numeric_limits<double>::epsilon());
    EXPECT_LT(scaled, 10.0 * n) << "order " << n;
  }
}

}  // namespace
}  // namespace mixcal
