/*
 * Runs small mixtures through the weight-to-mole conversion and checks the ratios, the assembled
 * matrices and the reports of failure. The numerical tests start from typed(), which obtains a
 * workspace and fills in the input; converted() then solves it in place, overwriting the weights
 * with their normalised values. Component 1 is the reference, which leaves a system of order n - 1
 * for the others. The storage tests cover the 32-bit byte limit, a refused request and the memory
 * a large workspace really occupies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <vector>

#include "address_space_limit.h"
#include "conversion/conversion_workspace.h"
#include "conversion/convert_weight_to_mole.h"
#include "conversion/direct_mole_ratios.h"
#include "conversion/reference_system.h"
#include "conversion/singular_system.h"
#include "death_tests.h"
#include "linalg/bit_pattern.h"
#include "sanitizers.h"

namespace mixcal {
namespace {

struct Component {
  double molar_mass;
  double weight_ratio;
};

// The components' values typed into a new workspace.
ConversionWorkspace typed(const std::vector<Component>& components) {
  const auto n = static_cast<std::int32_t>(components.size());
  ConversionWorkspace workspace;
  // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not compile in
  // a function that returns a workspace.
  EXPECT_EQ(obtain_workspace(n, workspace), StorageStatus::obtained);
  // Workspace arrays count from 1, the vector from 0.
  for (std::int32_t i = 1; i <= n; ++i) {
    workspace.molar_weight_array(i) = components[static_cast<std::size_t>(i - 1)].molar_mass;
    workspace.weight_ratio_array(i, 1) = components[static_cast<std::size_t>(i - 1)].weight_ratio;
  }
  return workspace;
}

// Expects a solvable system, so the singular mixtures go through typed() and call the conversion
// themselves.
ConversionWorkspace converted(const std::vector<Component>& components) {
  ConversionWorkspace workspace = typed(components);
  EXPECT_EQ(convert_weight_to_mole(workspace).zero_pivot_step, 0);
  return workspace;
}

TEST(ConvertWeightToMole, MatchesTheQuotientFormulaOnTheWorkedMixtures) {
  struct Case {
    const char* name;
    std::vector<Component> components;
    std::vector<double> mole_ratios;
    std::vector<double> normalised_weights;
    double tolerance;  // 0 where the result is exact
  };
  // A mole ratio is weight over molar mass, divided by the sum of these quotients: 0.2/10, 0.3/20
  // and 0.5/40 add up to 0.0475, and 0.02/0.0475 = 8/19. Weights ten times larger give the same
  // result. The tolerance of 2e-16 leaves room for only a few units in the last place.
  const Case cases[] = {
      {"one component", {{18, 0.7}}, {1.0}, {1.0}, 0},
      {"three components",
       {{10, 0.2}, {20, 0.3}, {40, 0.5}},
       {8.0 / 19, 6.0 / 19, 5.0 / 19},
       {0.2, 0.3, 0.5},
       2e-16},
      {"unnormalised weights",
       {{10, 2}, {20, 3}, {40, 5}},
       {8.0 / 19, 6.0 / 19, 5.0 / 19},
       {0.2, 0.3, 0.5},
       2e-16},
      {"two components", {{10, 1}, {30, 1}}, {0.75, 0.25}, {0.5, 0.5}, 0},
      {"equal molar masses",
       {{5, 1}, {5, 2}, {5, 5}},
       {0.125, 0.25, 0.625},
       {0.125, 0.25, 0.625},
       0},
  };
  for (const Case& c : cases) {
    const ConversionWorkspace workspace = converted(c.components);
    for (std::int32_t i = 1; i <= workspace.mole_ratio.size; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      EXPECT_NEAR(workspace.mole_ratio(i), c.mole_ratios[k], c.tolerance)
          << c.name << " component " << i;
      EXPECT_NEAR(workspace.weight_ratio_array(i, 1), c.normalised_weights[k], c.tolerance)
          << c.name;
      EXPECT_EQ(workspace.molar_weight_array(i), c.components[k].molar_mass) << c.name;
    }
  }
}

// Row r belongs to component r + 1. diag_mat holds its molar mass over that of component 1 (20/10
// = 2, 40/10 = 4), and the reduced array holds 1 minus that quotient (-1, -3). An entry of mat is
// the row's weight times the column's reduced value, plus diag_mat: 0.3 * -1 + 2 = 1.7. Bits are
// compared because == cannot tell -0 from +0.
TEST(AssembleReferenceSystem, RoundsEachEntryOnceAsIfTheOuterProductWereStored) {
  ConversionWorkspace workspace = typed({{10, 0.2}, {20, 0.3}, {40, 0.5}});
  assemble_reference_system(workspace);
  // Row-wise [[1.7, -0.9], [-0.5, 2.5]], each entry rounded once: 0.3 * -3 is stored as
  // the double just above -0.9, not the one nearest -0.9.
  const double expected_mat[2][2] = {{0x1.b333333333333p+0, -0x1.cccccccccccccp-1},
                                     {-0x1p-1, 0x1.4p+1}};
  for (std::int32_t r = 1; r <= 2; ++r) {
    EXPECT_EQ(workspace.reduced_molar_weight_array(1, r), r == 1 ? -1.0 : -3.0);
    for (std::int32_t c = 1; c <= 2; ++c) {
      EXPECT_EQ(bits_of(workspace.mat(r, c)), bits_of(expected_mat[r - 1][c - 1]))
          << "mat(" << r << ", " << c << ") = " << std::hexfloat << workspace.mat(r, c);
      EXPECT_EQ(workspace.diag_mat(r, c), r == c ? (r == 1 ? 2.0 : 4.0) : 0.0);
    }
  }
  // A weight of -0 gives products of -0; off the diagonal they are added to the +0 of
  // diag_mat, which gives +0, not -0.
  ConversionWorkspace signed_zero = typed({{40, 0.5}, {10, -0.0}, {20, 0.3}});
  assemble_reference_system(signed_zero);
  EXPECT_EQ(bits_of(signed_zero.mat(1, 2)), bits_of(0.0));
  EXPECT_EQ(signed_zero.mat(1, 1), 0.25);
}

TEST(ConvertWeightToMole, NonFiniteValuesFlowThroughWithoutStopping) {
  // A molar mass of 0 for the reference divides by zero; weights summing to 0 give 0/0.
  for (const std::vector<Component>& components :
       {std::vector<Component>{{0, 1}, {10, 1}}, std::vector<Component>{{10, 1}, {20, -1}}}) {
    // NaN does not equal zero, so converted() expects no zero pivot to be reported here either.
    const ConversionWorkspace workspace = converted(components);
    EXPECT_TRUE(std::isnan(workspace.mole_ratio(1)));
    EXPECT_TRUE(std::isnan(workspace.mole_ratio(2)));
  }
}

TEST(ConvertWeightToMole, AZeroPivotIsReturnedWithTheComponentsThatCauseIt) {
  struct Case {
    const char* name;
    std::vector<Component> components;
    std::int32_t step;
    std::vector<std::int32_t> causes;
  };
  // The step counts eliminations, not components. With component 2 empty its row is all zeros, but
  // the row of component 3 can supply the first pivot, so the zero appears at step 2. For 10 and
  // -10 at equal weights the only entry is -1 + 0.5 * 2 = 0, which fails at step 1 with no
  // component to name.
  const Case cases[] = {
      {"no mass, no weight", {{18, 0.5}, {0, 0}, {46, 0.5}}, 2, {2}},
      {"no mass, no weight, last", {{18, 0.5}, {46, 0.5}, {0, 0}}, 2, {3}},
      {"two without mass", {{18, 0.5}, {0, 0.2}, {0, 0.3}}, 2, {2, 3}},
      {"mole amounts cancelling: no single cause", {{10, 1}, {-10, 1}}, 1, {}},
      {"one without mass but with weight: solvable", {{18, 0.5}, {0, 0.5}}, 0, {}},
  };
  for (const Case& c : cases) {
    ConversionWorkspace workspace = typed(c.components);
    EXPECT_EQ(convert_weight_to_mole(workspace).zero_pivot_step, c.step) << c.name;
    EXPECT_EQ(components_making_system_singular(workspace), c.causes) << c.name;
  }
}

TEST(ConvertWeightToMole, WeightsSumToZeroAsTheConversionAddsThem) {
  struct Case {
    const char* name;
    std::vector<Component> components;
    bool zero;
  };
  // The order of addition decides the result: the same three magnitudes give 0 when the 1 is
  // absorbed first and 1 when it comes last. The sum is taken on typed() input, since a conversion
  // would already have replaced the weights.
  const Case cases[] = {
      {"all zero", {{10, 0}, {20, -0.0}}, true},
      {"cancelling", {{10, 1}, {20, -1}}, true},
      {"ordinary", {{10, 0.2}, {20, 0.8}}, false},
      {"a subnormal left over", {{10, 1}, {20, -1}, {30, 5e-324}}, false},
      // 1 + 1e300 loses the 1 even with a 64-bit significand, before -1e300 cancels.
      {"absorbed, then cancelled", {{10, 1}, {20, 1e300}, {30, -1e300}}, true},
      {"cancelled, then added", {{10, 1e300}, {20, -1e300}, {30, 1}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weight_ratios_sum_to_zero(typed(c.components)), c.zero) << c.name;
  }
}

TEST(ObtainWorkspace, SizeCheckAllowsExactlyTheLargestCountWhoseBytesFit32Bits) {
  // 536870911 doubles of 8 bytes take 2^32 - 8 bytes; one more takes 2^32, which no longer fits.
  EXPECT_TRUE(passes_size_check(536870911, 1));
  EXPECT_FALSE(passes_size_check(536870912, 1));
  EXPECT_TRUE(passes_size_check(1, 536870911));
  EXPECT_TRUE(passes_size_check(23170, 23170));   // 536,848,900
  EXPECT_FALSE(passes_size_check(23171, 23171));  // 536,895,241
  // The element count must not be formed in 32 bits: (2^31 - 1)^2 would wrap to 1 and pass.
  EXPECT_FALSE(passes_size_check(2147483647, 2147483647));
  EXPECT_TRUE(passes_size_check(0, 2147483647));
}

TEST(ObtainWorkspace, StopsAtTheFirstArrayBeyondThe32BitByteCount) {
  // (23172 - 1)^2 = 536,895,241 elements: diag_mat is the first array over the limit.
  ConversionWorkspace workspace;
  EXPECT_EQ(obtain_workspace(23172, workspace), StorageStatus::too_large);
  EXPECT_NE(workspace.weight_ratio_array.storage, nullptr);
  EXPECT_EQ(workspace.diag_mat.storage, nullptr);
  EXPECT_EQ(workspace.mat.storage, nullptr);
  // Here a single column is already too long, so even mole_ratio gets no storage.
  ConversionWorkspace too_many;
  EXPECT_EQ(obtain_workspace(536870912, too_many), StorageStatus::too_large);
  EXPECT_EQ(too_many.mole_ratio.storage, nullptr);
}

TEST(ObtainWorkspaceDeathTest, SaysWhenARequestIsRefused) {
  if (const char* reason = testing::address_space_limit_unavailable()) {
    GTEST_SKIP() << reason;
  }
  // In a child process, whose address space the limit then stays in.
  const auto limited = [] {
    // 1 GiB is well below the 19999^2 * 8 bytes, about 3.2 GB, of one matrix. That still fits the
    // 32-bit count, so the status must be refused, not too_large.
    testing::limit_address_space(std::uint64_t{1} << 30);
    ConversionWorkspace workspace;
    const StorageStatus status = obtain_workspace(20000, workspace);
    // diag_mat, the first large array, is the one refused.
    std::exit(status == StorageStatus::refused && workspace.weight_ratio_array.storage != nullptr &&
                      workspace.diag_mat.storage == nullptr
                  ? 0
                  : 1);
  };
  EXPECT_EXIT(limited(), ::testing::ExitedWithCode(0), "");
}

// Resident memory of this process, from the VmRSS line of the Linux status file. Returns -1 if the
// file cannot be read or has no such figure.
long resident_kibibytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    long value = 0;
    if (key == "VmRSS:" && status >> value) {
      return value;
    }
    // Skips the rest of the line, so that the next word read is a key again.
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return -1;
}

// The direct quotient is trusted only where its error bound holds: physical input,
// whatever the spread of its terms; not where the terms cancel or lose precision.
TEST(DirectMoleRatios, ReliableExactlyWhereTheBoundHolds) {
  struct Case {
    const char* name;
    std::vector<Component> components;
    bool reliable;
    std::vector<double> value;  // when reliable: the exact ratios, to 2^-40
  };
  // In the cancelling row, 0.1 - 0.0999999 leaves 1e-7, which magnifies the rounding errors of its
  // terms. In the last row, 1e-20/1e300 = 1e-320 is subnormal and has lost significant bits.
  // Unreliable results are expected to carry no values.
  const Case cases[] = {
      {"three components", {{10, 0.2}, {20, 0.3}, {40, 0.5}}, true, {8 / 19.0, 6 / 19.0, 5 / 19.0}},
      {"a trace far below the others",
       {{18.015, 1e-14}, {46.069, 40}, {58.44, 60}},
       true,
       {2.929317217455713e-16, 0.4581966152724363, 0.5418033847275634}},  // exact, rounded
      {"an absent component", {{10, 0}, {30, 1}}, true, {0, 1}},
      {"negative weights that cancel", {{10, 1}, {10, -0.999999}, {20, 1e-9}}, false, {}},
      {"a molar mass of 0", {{0, 1}, {18, 1}}, false, {}},
      {"a subnormal term", {{1e300, 1e-20}, {18, 1}}, false, {}},
  };
  for (const Case& c : cases) {
    const ConversionWorkspace workspace = typed(c.components);
    const DirectMoleRatios direct =
        direct_mole_ratios(workspace.molar_weight_array, workspace.weight_ratio_array);
    EXPECT_EQ(direct.reliable, c.reliable) << c.name;
    // ASSERT, because the loop below indexes direct.value by the expected size.
    ASSERT_EQ(direct.value.size(), c.value.size()) << c.name;
    for (std::size_t i = 0; i < c.value.size(); ++i) {
      // The tolerance is relative, so the trace near 3e-16 is checked as strictly as the large
      // ratios, and an absent component must give exactly 0.
      EXPECT_NEAR(direct.value[i], c.value[i], 0x1p-40 * std::fabs(c.value[i])) << c.name << i;
    }
  }
}

TEST(ObtainWorkspace, TouchesNoPagesItDoesNotNeed) {
  if (MIXCAL_UNDER_ASAN) {
    GTEST_SKIP() << "AddressSanitizer's allocator changes resident memory";
  }
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "WebAssembly has no resident-memory figure to read (/proc/self/status)";
#endif
  // 3 x 20000^2 doubles is about 9.6 GB; untouched, it costs almost no resident memory.
  const long before = resident_kibibytes();
  // Without a valid first reading the growth would mean nothing.
  ASSERT_GT(before, 0);
  ConversionWorkspace workspace;
  ASSERT_EQ(obtain_workspace(20000, workspace), StorageStatus::obtained);
  // Measured before any element is read, since reading one can itself bring in a page.
  const long grown = resident_kibibytes() - before;
  EXPECT_LT(grown, 64 * 1024) << "resident memory grew by " << grown << " KiB";
  // The last element of the matrix must read as zero although nothing has been assembled; its
  // order is 20000 - 1.
  EXPECT_EQ(workspace.diag_mat(19999, 19999), 0.0);
  EXPECT_EQ(workspace.diag_mat.rows, 19999);
}

}  // namespace
}  // namespace mixcal
