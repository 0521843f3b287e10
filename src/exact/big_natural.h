#pragma once

// Natural numbers of any size, for the exact path of the correctly rounded ratios:
// sums and products of the integers that make up doubles, and the quotient of two of
// them rounded once to a double. Little-endian 32-bit limbs, with no zero limb at the
// top (zero has none). Pure functions; only what that path needs.

#include <cstdint>
#include <vector>

namespace mixcal {

struct BigNatural {
  std::vector<std::uint32_t> limbs;
};

BigNatural big_natural(std::uint64_t value);
bool is_zero(const BigNatural& a);
// The number of bits up to the highest 1 (0 for zero).
std::uint64_t bit_length(const BigNatural& a);
// -1, 0 or 1 as a < b, a == b, a > b.
int compare(const BigNatural& a, const BigNatural& b);

BigNatural sum_of(const BigNatural& a, const BigNatural& b);
// a - b, for a >= b.
BigNatural difference_of(const BigNatural& a, const BigNatural& b);
BigNatural product_of(const BigNatural& a, const BigNatural& b);
// a x 2^bits.
BigNatural shifted_left(const BigNatural& a, std::uint64_t bits);

// The double nearest (ties to even) to p / q x 2^exponent, negated where `negative`;
// q must not be zero. Subnormal results are rounded once at their own precision, and a
// value beyond the largest double is an infinity; p of zero gives a zero of the sign.
double nearest_double(const BigNatural& p, const BigNatural& q, std::int64_t exponent,
                      bool negative);

}  // namespace mixcal
