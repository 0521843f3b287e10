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
#include "test_scale.h"
#include "test_seed.h"

#if MIXCAL_HAVE_BOOST_RATIONAL
#include <boost/multiprecision/cpp_int.hpp>
#endif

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

using Integer = boost::multiprecision::cpp_int;

// m x 2^e exactly.
struct Dyadic {
  Integer m;
  std::int64_t e = 0;
};

Dyadic dyadic(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  return {Integer(static_cast<std::int64_t>(std::ldexp(fraction, 53))), exponent - 53};
}

Dyadic sum(const Dyadic& a, const Dyadic& b) {
  const std::int64_t e = std::min(a.e, b.e);
  return {(a.m << static_cast<unsigned>(a.e - e)) + (b.m << static_cast<unsigned>(b.e - e)), e};
}

// p / q x 2^k exactly, q > 0: the reference value of a ratio, made with Boost's
// integers alone.
struct Exact {
  Integer p;
  Integer q;
  std::int64_t k = 0;
};

// The sign of x - d.
int compare(const Exact& x, const Dyadic& d) {
  const std::int64_t e = std::min(x.k, d.e);
  const Integer left = x.p << static_cast<unsigned>(x.k - e);
  const Integer right = (d.m * x.q) << static_cast<unsigned>(d.e - e);
  return left < right ? -1 : left > right ? 1 : 0;
}

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Whether `y` is the double nearest `x`, ties to even.
bool is_nearest(double y, const Exact& x) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The midpoint between the largest double and the next power of two, 2^1024.
  const Dyadic overflow{(Integer(1) << 54) - 1, 970};
  const Dyadic negative_overflow{-overflow.m, overflow.e};
  if (std::isnan(y)) {
    return false;
  }
  if (std::isinf(y)) {
    return y > 0 ? compare(x, overflow) >= 0 : compare(x, negative_overflow) <= 0;
  }
  if (x.p == 0) {
    return y == 0;
  }
  const auto midpoint = [&](double neighbour, const Dyadic& beyond) {
    if (std::isinf(neighbour)) {
      return beyond;
    }
    Dyadic middle = sum(dyadic(neighbour), dyadic(y));
    middle.e -= 1;
    return middle;
  };
  const Dyadic low = midpoint(std::nextafter(y, -inf), negative_overflow);
  const Dyadic high = midpoint(std::nextafter(y, inf), overflow);
  const int from_low = compare(x, low);
  const int from_high = compare(x, high);
  if (from_low < 0 || from_high > 0) {
    return false;
  }
  return (from_low != 0 && from_high != 0) || (bits_of(y) & 1) == 0;
}

// The exact values of t(i) / sum_j t(j) for quotients t = a / b (or plain a where
// `plain`), over the common denominator prod b(j); no shares where the sum is 0.
struct ExactShares {
  std::vector<Exact> share;
  Exact sum;  // sum_j t(j)
};

ExactShares exact_shares(const std::vector<double>& a, const std::vector<double>& b, bool plain) {
  const std::size_t n = a.size();
  std::vector<Dyadic> num;
  std::vector<Dyadic> den;
  for (std::size_t j = 0; j < n; ++j) {
    num.push_back(dyadic(a[j]));
    den.push_back(plain ? Dyadic{1, 0} : dyadic(b[j]));
  }
  // Products of the denominators' significands but one, from prefix and suffix products.
  std::vector<Integer> before(n + 1, 1);
  std::vector<Integer> after(n + 1, 1);
  for (std::size_t j = 0; j < n; ++j) {
    before[j + 1] = before[j] * den[j].m;
    after[n - 1 - j] = after[n - j] * den[n - 1 - j].m;
  }
  // t(j) = num.m / den.m x 2^(num.e - den.e); over prod den.m, from the least exponent.
  std::int64_t least = std::numeric_limits<std::int64_t>::max();
  for (std::size_t j = 0; j < n; ++j) {
    least = std::min(least, num[j].e - den[j].e);
  }
  ExactShares exact;
  Integer total = 0;
  std::vector<Integer> scaled(n);
  for (std::size_t j = 0; j < n; ++j) {
    scaled[j] = (num[j].m * before[j] * after[j + 1])
                << static_cast<unsigned>(num[j].e - den[j].e - least);
    total += scaled[j];
  }
  exact.sum = {total, before[n], least};
  if (total == 0) {
    return exact;
  }
  const bool negative = total < 0;
  for (std::size_t j = 0; j < n; ++j) {
    exact.share.push_back(
        {negative ? Integer(-scaled[j]) : scaled[j], negative ? Integer(-total) : total, 0});
  }
  return exact;
}

struct Mixture {
  std::vector<double> molar_mass;
  std::vector<double> weight;
};

// Three components whose first mole ratio is exactly a midpoint between two doubles:
// f g / 2^55 for odd f and g of 27 bits (so that f g has 54), with molar masses 1, f
// and g and weights 1, w2 and w3 solving w2 g + w3 f = 2^55 - f g.
Mixture tie(std::mt19937_64& random) {
  std::uniform_int_distribution<std::uint64_t> half(std::uint64_t{3} << 25,
                                                    (std::uint64_t{1} << 27) - 1);
  std::uint64_t f = 0;
  std::uint64_t g = 0;
  do {
    f = half(random) | 1;
    g = half(random) | 1;
  } while (std::gcd(f, g) != 1 || f * g < (std::uint64_t{1} << 53));
  const std::uint64_t r = (std::uint64_t{1} << 55) - f * g;
  // w2 = r / g modulo f, by the extended Euclidean algorithm.
  std::int64_t old_s = 1, s = 0, old_r = static_cast<std::int64_t>(g),
               rr = static_cast<std::int64_t>(f);
  while (rr != 0) {
    const std::int64_t quotient = old_r / rr;
    std::tie(old_r, rr) = std::make_pair(rr, old_r - quotient * rr);
    std::tie(old_s, s) = std::make_pair(s, old_s - quotient * s);
  }
  const auto fi = static_cast<std::int64_t>(f);
  const std::int64_t inverse = ((old_s % fi) + fi) % fi;
  const std::uint64_t w2 = (r % f) * static_cast<std::uint64_t>(inverse) % f;  // < 2^54
  const std::uint64_t w3 = (r - w2 * g) / f;
  const double scale = std::ldexp(1.0, std::uniform_int_distribution<int>(-40, 40)(random));
  return {{scale, scale * static_cast<double>(f), scale * static_cast<double>(g)},
          {1, static_cast<double>(w2), static_cast<double>(w3)}};
}

Mixture random_mixture(std::mt19937_64& random, std::size_t kind) {
  std::uniform_real_distribution<double> unit(0, 1);
  const auto log_uniform = [&](double least, double most) {
    return std::pow(10.0, least + (most - least) * unit(random));
  };
  const bool large = kind % 20000 == 0;
  const std::size_t n = large ? 200 + random() % 801 : 2 + random() % 29;
  Mixture mixture;
  for (std::size_t i = 0; i < n; ++i) {
    mixture.molar_mass.push_back(2 + 498 * unit(random));
    mixture.weight.push_back(log_uniform(-12, 0));
  }
  switch (kind % 10) {
    case 0:  // traces down to 1e-300
      mixture.weight[random() % n] = log_uniform(-300, -12);
      break;
    case 1:  // a subnormal molar mass
      mixture.molar_mass[random() % n] = log_uniform(-321, -308);
      break;
    case 2: {  // a negative weight that cancels most of another's share
      const std::size_t i = random() % n;
      const std::size_t j = (i + 1) % n;
      mixture.weight[j] = -mixture.weight[i] * mixture.molar_mass[j] / mixture.molar_mass[i] *
                          (1 - std::ldexp(1.0, -static_cast<int>(random() % 60)));
      break;
    }
    case 3:  // small whole numbers: exact decimal ratios and equal shares
      for (std::size_t i = 0; i < n; ++i) {
        mixture.molar_mass[i] = static_cast<double>(1 + random() % 64);
        mixture.weight[i] = static_cast<double>(random() % 16);
      }
      mixture.weight[0] += 1;
      break;
    case 4:
      return tie(random);
    default:
      break;
  }
  return mixture;
}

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
