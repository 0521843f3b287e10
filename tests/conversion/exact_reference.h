#pragma once

// The tests' exact reference for correctly rounded ratios: Boost.Multiprecision's
// integers (where the build has them) give each ratio exactly, and whether a double is
// the nearest one; and the mixtures the tests draw, random and adversarial.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#if MIXCAL_HAVE_BOOST_RATIONAL
#include <boost/multiprecision/cpp_int.hpp>
#endif

namespace mixcal::exact_reference {

struct Mixture {
  std::vector<double> molar_mass;
  std::vector<double> weight;
};

// Three components whose first mole ratio is exactly a midpoint between two doubles:
// f g / 2^55 for odd f and g of 27 bits (so that f g has 54), with molar masses 1, f
// and g and weights 1, w2 and w3 solving w2 g + w3 f = 2^55 - f g.
inline Mixture tie(std::mt19937_64& random) {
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

inline Mixture random_mixture(std::mt19937_64& random, std::size_t kind) {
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

#if MIXCAL_HAVE_BOOST_RATIONAL

using Integer = boost::multiprecision::cpp_int;

// m x 2^e exactly.
struct Dyadic {
  Integer m;
  std::int64_t e = 0;
};

inline Dyadic dyadic(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  return {Integer(static_cast<std::int64_t>(std::ldexp(fraction, 53))), exponent - 53};
}

inline Dyadic sum(const Dyadic& a, const Dyadic& b) {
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
inline int compare(const Exact& x, const Dyadic& d) {
  const std::int64_t e = std::min(x.k, d.e);
  const Integer left = x.p << static_cast<unsigned>(x.k - e);
  const Integer right = (d.m * x.q) << static_cast<unsigned>(d.e - e);
  return left < right ? -1 : left > right ? 1 : 0;
}

inline std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Whether `y` is the double nearest `x`, ties to even.
inline bool is_nearest(double y, const Exact& x) {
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

inline ExactShares exact_shares(const std::vector<double>& a, const std::vector<double>& b,
                                bool plain) {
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

#endif

}  // namespace mixcal::exact_reference
