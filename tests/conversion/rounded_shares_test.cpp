// The correctly rounded ratios against exact rational arithmetic (Boost.Multiprecision's
// cpp_rational, where the build has it): every double the nearest, ties to even, to the
// exact value of its formula on the input doubles, over random and adversarial
// mixtures; and a weakened rounding test that lets wrong doubles through, so that the
// check can see a bound too small.

#include "conversion/rounded_shares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "conversion/rounded_shares_body.h"
#include "exact/big_natural.h"
#include "exact_reference.h"
#include "test_scale.h"
#include "test_seed.h"


namespace mixcal {
namespace {

// The exact path alone, at the edges of the range: subnormal results rounded once at
// their own precision, ties to even, overflow.
TEST(NearestDouble, RoundsAQuotientOnceAtTheDoublesPrecision) {
  struct Case {
    std::uint64_t p, q;
    std::int64_t exponent;
    double nearest;
  };
  const Case cases[] = {
      {1, 3, 0, 0x1.5555555555555p-2},
      {2, 3, 0, 0x1.5555555555555p-1},
      {(std::uint64_t{1} << 53) + 1, 1, 0, 0x1p53},                // a tie, to the even neighbour
      {(std::uint64_t{1} << 53) + 3, 1, 0, 0x1.0000000000002p53},  // a tie, up to even
      {1, 1, -1074, 0x1p-1074},                                    // the least subnormal
      {1, 1, -1075, 0},                                            // half of it: a tie, to 0
      {3, 1, -1076, 0x1p-1074},                                    // three quarters: up
      {1, 3, -1072, 0x1p-1074},                                    // 4/3 of it
      {5, 1, -1076, 0x1p-1074},                                    // 1.25 of it: down
      {7, 1, -1076, 0x1p-1073},                                    // 1.75 of it: up
      {1, 1, 1024, std::numeric_limits<double>::infinity()},
      {(std::uint64_t{1} << 54) - 1, 1, 1024 - 54, std::numeric_limits<double>::infinity()},
      {(std::uint64_t{1} << 53) - 1, 1, 1024 - 53, std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearest_double(big_natural(c.p), big_natural(c.q), c.exponent, false), c.nearest)
        << c.p << " / " << c.q << " x 2^" << c.exponent;
    EXPECT_EQ(nearest_double(big_natural(c.p), big_natural(c.q), c.exponent, true), -c.nearest);
  }
}

std::vector<Term> quotients(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<Term> terms;
  for (std::size_t i = 0; i < a.size(); ++i) {
    terms.push_back({TermForm::quotient, a[i], b[i]});
  }
  return terms;
}

TEST(RoundedShares, ExactRatiosComeOutExact) {
  // Two components with the mole ratio 7/32: the elimination gives 0.21874999999999997
  // for one of them.
  const RoundedShares x = rounded_shares(quotients({28, 36, 14}, {4, 2, 2}));
  ASSERT_FALSE(x.sum_is_zero);
  EXPECT_EQ(x.share[0], 0.21875);
  EXPECT_EQ(x.share[2], 0.21875);
  EXPECT_EQ(x.share[1], 0.5625);
  // A weight of -0 keeps its sign; weights that cancel define no ratio.
  EXPECT_TRUE(std::signbit(rounded_shares(quotients({-0.0, 1}, {10, 20})).share[0]));
  const RoundedShares cancelled = rounded_shares(quotients({1, -2}, {10, 20}));
  EXPECT_TRUE(cancelled.sum_is_zero);
  EXPECT_TRUE(std::isnan(cancelled.share[0]));
}

#if MIXCAL_HAVE_BOOST_RATIONAL

using namespace exact_reference;

// The shares of `a` over `b` (or of plain `a`) as `shares` gives them, checked against
// the exact values: the number of wrong doubles.
template <typename Shares>
long wrong_doubles(const std::vector<double>& a, const std::vector<double>& b, bool plain,
                   Shares shares) {
  std::vector<Term> terms;
  for (std::size_t i = 0; i < a.size(); ++i) {
    terms.push_back({plain ? TermForm::plain : TermForm::quotient, a[i], plain ? 1.0 : b[i]});
  }
  const std::vector<Exact> exact = exact_shares(a, b, plain).share;
  const RoundedShares got = shares(terms);
  if (exact.empty()) {
    return got.sum_is_zero ? 0 : 1;
  }
  long wrong = got.sum_is_zero ? 1 : 0;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    wrong += is_nearest(got.share[i], exact[i]) ? 0 : 1;
  }
  return wrong;
}

long wrong_mole_ratios(const Mixture& mixture) {
  return wrong_doubles(mixture.weight, mixture.molar_mass, false,
                       [](std::span<const Term> terms) { return rounded_shares(terms); });
}

TEST(RoundedShares, AreTheNearestDoublesOfTheExactRatios) {
  const std::uint64_t seed = testing::test_seed();
  std::mt19937_64 random(seed);
  const long mixtures = testing::scaled_count(100000, 2000);
  long wrong = 0;
  long ratios = 0;
  long means_wrong = 0;
  for (long k = 0; k < mixtures; ++k) {
    const Mixture mixture = random_mixture(random, static_cast<std::size_t>(k));
    const std::size_t n = mixture.weight.size();
    ratios += static_cast<long>(n);
    const long here = wrong_mole_ratios(mixture) +
                      wrong_doubles(mixture.weight, {}, true, [](std::span<const Term> terms) {
                        return rounded_shares(terms);
                      });
    EXPECT_EQ(here, 0) << "mixture " << k << " of seed " << seed;
    wrong += here;
    // The mean molar mass, sum w / sum (w / M).
    std::vector<Term> plain;
    std::vector<Term> terms;
    Dyadic weights{0, 0};
    for (std::size_t i = 0; i < n; ++i) {
      plain.push_back({TermForm::plain, mixture.weight[i], 1});
      terms.push_back({TermForm::quotient, mixture.weight[i], mixture.molar_mass[i]});
      weights = sum(weights, dyadic(mixture.weight[i]));
    }
    const Exact t = exact_shares(mixture.weight, mixture.molar_mass, false).sum;
    if (t.p != 0) {
      // W / (p / q x 2^k) = W.m q / p x 2^(W.e - k), the denominator made positive.
      const bool negative = t.p < 0;
      const Exact mean{negative ? Integer(-(weights.m * t.q)) : Integer(weights.m * t.q),
                       negative ? Integer(-t.p) : t.p, weights.e - t.k};
      const double got = rounded_ratio_of_sums(plain, terms);
      means_wrong += is_nearest(got, mean) ? 0 : 1;
    }
  }
  std::cout << "[  COUNT   ] " << mixtures << " mixtures, " << ratios << " mole ratios: " << wrong
            << " wrong doubles, " << means_wrong << " wrong means\n";
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(means_wrong, 0);
}

// With its bound 2^60 times too small, the fast path keeps doubles it cannot vouch for,
// and some of them are wrong: ties, whose exact value the double-double only
// approaches, go either way.
TEST(RoundedShares, AWeakenedBoundLetsWrongDoublesThrough) {
  const std::uint64_t seed = testing::test_seed();
  std::mt19937_64 random(seed);
  long wrong = 0;
  const long ties = testing::scaled_count(2000, 200);
  for (long k = 0; k < ties; ++k) {
    const Mixture mixture = tie(random);
    wrong += wrong_doubles(
        mixture.weight, mixture.molar_mass, false,
        [](std::span<const Term> terms) { return rounded::rounded_shares_scaled<-60>(terms); });
  }
  std::cout << "[  COUNT   ] weakened bound: " << wrong << " wrong doubles in " << ties
            << " ties\n";
  EXPECT_GT(wrong, 0);
  // The bound as proven decides none of them wrongly.
  for (long k = 0; k < ties; ++k) {
    EXPECT_EQ(wrong_mole_ratios(tie(random)), 0);
  }
}

#else

TEST(RoundedShares, AreTheNearestDoublesOfTheExactRatios) {
  GTEST_SKIP() << "Boost.Multiprecision is not found for this build: the exact reference is "
                  "checked in the native builds";
}

#endif

}  // namespace
}  // namespace mixcal
