// The rows' fast path: every value it keeps is the correctly rounded one (against exact
// rational arithmetic where the build has Boost, and against the one-by-one path
// everywhere), for every instruction set this CPU runs, in every lane and for blocks
// of one to four rows; the rows it must leave alone it leaves; and with its bound
// weakened it keeps wrong doubles, so that the checks can see a bound too small.

#include "conversion/rounded_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "conversion/rounded_rows_sets.h"
#include "conversion/rounded_shares.h"
#include "exact_reference.h"
#include "test_scale.h"
#include "test_seed.h"

namespace mixcal {

// The generic set with its bound 2^60 times too small.
namespace rows_weakened {
namespace {
using Set = GenericRowsSet;
constexpr int bound_scale_log2 = -60;
#include "conversion/rounded_rows_body.inc"
}  // namespace
unsigned convert(const double* weights, std::size_t count, double* mole_ratio, double* weight_ratio,
                 double* mean_molar_mass, RowsScratch& scratch) {
  return rows_in_pairs<lanes>(weights, count, mole_ratio, weight_ratio, mean_molar_mass, scratch,
                              convert_rows);
}
}  // namespace rows_weakened

namespace {

using exact_reference::Mixture;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A block's rows through one variant: the decided mask and the outputs.
struct Block {
  std::vector<double> molar_mass;
  std::vector<double> weights;  // row-major
  std::size_t rows = 0;
  std::vector<double> mole;
  std::vector<double> weight;
  std::vector<double> mean;
  unsigned decided = 0;
};

template <typename Convert>
void convert_block(Block& block, Convert convert) {
  RowsScratch scratch;
  const std::size_t n = block.molar_mass.size();
  block.mole.assign(block.rows * n, -1.0);
  block.weight.assign(block.rows * n, -1.0);
  block.mean.assign(block.rows, -1.0);
  block.decided = 0;
  if (prepare_rounded_rows(block.molar_mass, scratch)) {
    block.decided = convert(block.weights.data(), block.rows, block.mole.data(),
                            block.weight.data(), block.mean.data(), scratch);
  }
}

// Rows of one mixture's molar masses: the mixture's own weights, then rows of weights
// drawn afresh (log-uniform over 1e-12 to 1, now and then a zero or a trace).
Block block_of(const Mixture& mixture, std::size_t rows, std::mt19937_64& random) {
  Block block;
  block.molar_mass = mixture.molar_mass;
  block.rows = rows;
  block.weights = mixture.weight;
  std::uniform_real_distribution<double> unit(0, 1);
  for (std::size_t r = 1; r < rows; ++r) {
    for (std::size_t i = 0; i < mixture.weight.size(); ++i) {
      const std::uint64_t draw = random() % 64;
      block.weights.push_back(draw == 0   ? 0.0
                              : draw == 1 ? std::pow(10.0, -300 + 288 * unit(random))
                                          : std::pow(10.0, -12 * unit(random)));
    }
  }
  return block;
}

// The one-by-one path's doubles for row r.
struct RowValues {
  std::vector<double> mole;
  std::vector<double> weight;
  double mean;
};
RowValues one_by_one(const Block& block, std::size_t r) {
  const std::size_t n = block.molar_mass.size();
  std::vector<Term> quotients;
  std::vector<Term> plain;
  for (std::size_t i = 0; i < n; ++i) {
    quotients.push_back({TermForm::quotient, block.weights[r * n + i], block.molar_mass[i]});
    plain.push_back({TermForm::plain, block.weights[r * n + i], 1});
  }
  return {rounded_shares(quotients).share, rounded_shares(plain).share,
          rounded_ratio_of_sums(plain, quotients)};
}

// Which rows the fast path must leave to the one-by-one path: a weight negative, not
// a number, infinite or out of its range, or all zero.
bool must_be_left(const Block& block, std::size_t r) {
  const std::size_t n = block.molar_mass.size();
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = block.weights[r * n + i];
    if (!(w == 0 || (w >= 0x1p-300 && w <= 0x1p300))) {
      return true;
    }
    any = any || w != 0;
  }
  return !any;
}

TEST(RoundedRows, MatchTheOneByOnePathInEveryLane) {
  const std::uint64_t seed = testing::test_seed();
  std::mt19937_64 random(seed);
  const long blocks = testing::scaled_count(30000, 1000);
  for (const RowsVariant& variant : rounded_rows_variants()) {
    long rows = 0;
    long left = 0;
    for (long k = 0; k < blocks; ++k) {
      Mixture mixture = exact_reference::random_mixture(random, static_cast<std::size_t>(k));
      const std::size_t n = mixture.molar_mass.size();
      Block block = block_of(mixture, 1 + static_cast<std::size_t>(k) % rows_per_block, random);
      // Now and then a row the fast path must leave: a negative weight, a NaN, an
      // infinity, a weight beyond its range, or all zeros.
      if (k % 7 == 3) {
        const std::size_t at = random() % block.weights.size();
        const double odd[] = {-0.5, std::nan(""), std::numeric_limits<double>::infinity(), 1e-310,
                              0x1p301};
        block.weights[at] = odd[random() % 5];
      }
      if (k % 11 == 5) {
        const std::size_t r = random() % block.rows;
        std::fill(block.weights.begin() + static_cast<long>(r * n),
                  block.weights.begin() + static_cast<long>((r + 1) * n), 0.0);
      }
      convert_block(block, variant.convert);
      RowsScratch probe;
      const bool masses_taken = prepare_rounded_rows(block.molar_mass, probe);
      for (std::size_t r = 0; r < block.rows; ++r) {
        ++rows;
        const bool decided = (block.decided >> r & 1U) != 0;
        if (must_be_left(block, r) || !masses_taken) {
          EXPECT_FALSE(decided) << variant.name << ", block " << k << " row " << r;
          continue;
        }
        if (!decided) {
          ++left;
          continue;
        }
        const RowValues expected = one_by_one(block, r);
        for (std::size_t i = 0; i < n; ++i) {
          ASSERT_TRUE(same_bits(block.mole[r * n + i], expected.mole[i]) &&
                      same_bits(block.weight[r * n + i], expected.weight[i]))
              << variant.name << ", block " << k << " of seed " << seed << ", row " << r
              << ", component " << i + 1 << ": " << block.mole[r * n + i] << " for "
              << expected.mole[i] << ", " << block.weight[r * n + i] << " for "
              << expected.weight[i];
        }
        ASSERT_TRUE(same_bits(block.mean[r], expected.mean))
            << variant.name << ", block " << k << " row " << r << ": mean " << block.mean[r]
            << " for " << expected.mean;
      }
      // Bits past the block's rows are never set.
      EXPECT_EQ(block.decided >> block.rows, 0U) << variant.name << ", block " << k;
    }
    std::cout << "[  COUNT   ] " << variant.name << ": " << rows << " rows, " << left
              << " left to the one-by-one path beside those it must leave\n";
    // What it leaves beyond those is the rare row whose value its test cannot decide:
    // ties, subnormal molar masses' blocks (all left), traces below its range.
    EXPECT_LT(left, rows / 4) << variant.name;
  }
}

#if MIXCAL_HAVE_BOOST_RATIONAL

using exact_reference::Exact;
using exact_reference::exact_shares;
using exact_reference::is_nearest;

// Whether the row's decided values are the nearest doubles of their exact values.
long wrong_in_row(const Block& block, std::size_t r) {
  const std::size_t n = block.molar_mass.size();
  const std::vector<double> w(block.weights.begin() + static_cast<long>(r * n),
                              block.weights.begin() + static_cast<long>((r + 1) * n));
  const exact_reference::ExactShares moles = exact_shares(w, block.molar_mass, false);
  const exact_reference::ExactShares mass = exact_shares(w, {}, true);
  long wrong = 0;
  for (std::size_t i = 0; i < n; ++i) {
    wrong += is_nearest(block.mole[r * n + i], moles.share[i]) ? 0 : 1;
    wrong += is_nearest(block.weight[r * n + i], mass.share[i]) ? 0 : 1;
  }
  // The mean: sum w / sum (w / M) = (W.p / W.q 2^W.k) / (t.p / t.q 2^t.k).
  const Exact& t = moles.sum;
  const Exact& W = mass.sum;
  const Exact mean{W.p * t.q, W.q * t.p, W.k - t.k};
  wrong += is_nearest(block.mean[r], mean) ? 0 : 1;
  return wrong;
}

TEST(RoundedRows, AreTheNearestDoublesOfTheExactRatios) {
  const std::uint64_t seed = testing::test_seed();
  std::mt19937_64 random(seed);
  const long blocks = testing::scaled_count(25000, 500);
  for (const RowsVariant& variant : rounded_rows_variants()) {
    long rows = 0;
    long wrong = 0;
    for (long k = 0; k < blocks; ++k) {
      const Mixture mixture = exact_reference::random_mixture(random, static_cast<std::size_t>(k));
      Block block = block_of(mixture, 1 + static_cast<std::size_t>(k) % rows_per_block, random);
      convert_block(block, variant.convert);
      for (std::size_t r = 0; r < block.rows; ++r) {
        if ((block.decided >> r & 1U) != 0) {
          ++rows;
          const long here = wrong_in_row(block, r);
          EXPECT_EQ(here, 0) << variant.name << ", block " << k << " of seed " << seed << ", row "
                             << r;
          wrong += here;
        }
      }
    }
    std::cout << "[  COUNT   ] " << variant.name << ": " << rows << " rows decided, " << wrong
              << " wrong doubles\n";
    EXPECT_EQ(wrong, 0);
  }
}

// With its bound 2^60 times too small, the fast path keeps doubles it cannot vouch for,
// and some are wrong: exact midpoints, which the double-double only approaches, go
// either way. The bound as proven keeps none of them wrongly.
TEST(RoundedRows, AWeakenedBoundLetsWrongDoublesThrough) {
  const std::uint64_t seed = testing::test_seed();
  std::mt19937_64 random(seed);
  long weakened_wrong = 0;
  long proven_wrong = 0;
  const long ties = testing::scaled_count(2000, 200);
  for (long k = 0; k < ties; ++k) {
    Block block =
        block_of(exact_reference::tie(random), 1 + static_cast<std::size_t>(k) % 4, random);
    convert_block(block, rows_weakened::convert);
    weakened_wrong += (block.decided & 1U) != 0 ? wrong_in_row(block, 0) : 0;
    convert_block(block, rounded_rows);
    proven_wrong += (block.decided & 1U) != 0 ? wrong_in_row(block, 0) : 0;
  }
  std::cout << "[  COUNT   ] weakened bound: " << weakened_wrong << " wrong doubles in " << ties
            << " ties\n";
  EXPECT_GT(weakened_wrong, 0);
  EXPECT_EQ(proven_wrong, 0);
}

#endif

}  // namespace
}  // namespace mixcal
