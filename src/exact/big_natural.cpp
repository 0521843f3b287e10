/*
 * Does schoolbook arithmetic on vectors of 32-bit limbs, with 64-bit intermediates holding carries
 * and borrows. Each operation trims its result, and the zero test, the bit length and the
 * comparison rely on that. The division at the end builds on the shift, the comparison and the two
 * in-place helpers to get a quotient a few bits longer than a double's significand, then rounds it
 * once.
 */
#include "exact/big_natural.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mixcal {

namespace {

void trim(BigNatural& a) {
  while (!a.limbs.empty() && a.limbs.back() == 0) {
    a.limbs.pop_back();
  }
}

// a -= b, for a >= b.
void subtract_in_place(BigNatural& a, const BigNatural& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    std::int64_t digit = static_cast<std::int64_t>(a.limbs[i]) - borrow -
                         (i < b.limbs.size() ? static_cast<std::int64_t>(b.limbs[i]) : 0);
    // A negative digit takes 2^32 from the next limb: 0 - 1 gives -1, stored as 2^32 - 1 with a
    // borrow of 1. With a >= b no borrow is left after the top limb.
    borrow = digit < 0 ? 1 : 0;
    a.limbs[i] = static_cast<std::uint32_t>(digit + (borrow << 32));
  }
  trim(a);
}

// a /= 2, dropping the low bit.
void halve_in_place(BigNatural& a) {
  // Going upward, each limb takes the low bit of the next one before that limb is itself shifted.
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    const std::uint32_t high = i + 1 < a.limbs.size() ? a.limbs[i + 1] : 0;
    a.limbs[i] = (a.limbs[i] >> 1) | (high << 31);
  }
  trim(a);
}

}  // namespace

BigNatural big_natural(std::uint64_t value) {
  BigNatural a;
  a.limbs = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  trim(a);
  return a;
}

bool is_zero(const BigNatural& a) { return a.limbs.empty(); }

std::uint64_t bit_length(const BigNatural& a) {
  if (a.limbs.empty()) {
    return 0;
  }
  std::uint64_t bits = 32 * (a.limbs.size() - 1);
  for (std::uint32_t top = a.limbs.back(); top != 0; top >>= 1) {
    ++bits;
  }
  return bits;
}

int compare(const BigNatural& a, const BigNatural& b) {
  // With no zero limbs at the top, the longer number is the larger one; an untrimmed operand would
  // break this.
  if (a.limbs.size() != b.limbs.size()) {
    return a.limbs.size() < b.limbs.size() ? -1 : 1;
  }
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) {
      return a.limbs[i] < b.limbs[i] ? -1 : 1;
    }
  }
  return 0;
}

BigNatural sum_of(const BigNatural& a, const BigNatural& b) {
  BigNatural sum;
  const std::size_t size = std::max(a.limbs.size(), b.limbs.size());
  // One limb more than the longer operand, for the last carry; trim removes it when it stays 0.
  sum.limbs.resize(size + 1);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < size; ++i) {
    carry += (i < a.limbs.size() ? a.limbs[i] : 0U);
    carry += (i < b.limbs.size() ? b.limbs[i] : 0U);
    sum.limbs[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  sum.limbs[size] = static_cast<std::uint32_t>(carry);
  trim(sum);
  return sum;
}

BigNatural difference_of(const BigNatural& a, const BigNatural& b) {
  BigNatural difference = a;
  subtract_in_place(difference, b);
  return difference;
}

BigNatural product_of(const BigNatural& a, const BigNatural& b) {
  BigNatural product;
  if (is_zero(a) || is_zero(b)) {
    return product;
  }
  product.limbs.assign(a.limbs.size() + b.limbs.size(), 0);
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs.size(); ++j) {
      // Cannot overflow: (2^32 - 1)^2 plus a limb and a carry of at most 2^32 - 1 each is exactly
      // 2^64 - 1.
      carry += static_cast<std::uint64_t>(a.limbs[i]) * b.limbs[j] + product.limbs[i + j];
      product.limbs[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    product.limbs[i + b.limbs.size()] = static_cast<std::uint32_t>(carry);
  }
  trim(product);
  return product;
}

BigNatural shifted_left(const BigNatural& a, std::uint64_t bits) {
  BigNatural shifted;
  if (is_zero(a)) {
    return shifted;
  }
  const auto whole = static_cast<std::size_t>(bits / 32);
  const auto part = static_cast<unsigned>(bits % 32);
  shifted.limbs.assign(whole + a.limbs.size() + 1, 0);
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    // The shift is at most 31, so the moved limb fits in 64 bits; its high half spills into the
    // next limb, and a shift of 0 spills nothing.
    const std::uint64_t moved = static_cast<std::uint64_t>(a.limbs[i]) << part;
    shifted.limbs[whole + i] |= static_cast<std::uint32_t>(moved);
    shifted.limbs[whole + i + 1] |= static_cast<std::uint32_t>(moved >> 32);
  }
  trim(shifted);
  return shifted;
}

double nearest_double(const BigNatural& p, const BigNatural& q, std::int64_t exponent,
                      bool negative) {
  const double sign = negative ? -1.0 : 1.0;
  if (is_zero(p)) {
    return sign * 0.0;
  }
  // p / q scaled by 2^shift into [2^55, 2^57): a 56- or 57-bit quotient, and whether
  // anything is left beyond it.
  const std::int64_t shift =
      56 - (static_cast<std::int64_t>(bit_length(p)) - static_cast<std::int64_t>(bit_length(q)));
  // Only one side is shifted, so nothing is lost. For 1 / 3 the bit lengths are 1 and 2, the shift
  // is 57, and the quotient 2^57 / 3 lies between 2^55 and 2^56.
  BigNatural remainder = shift >= 0 ? shifted_left(p, static_cast<std::uint64_t>(shift)) : p;
  BigNatural divisor = shift >= 0 ? q : shifted_left(q, static_cast<std::uint64_t>(-shift));
  // Binary long division, the divisor at the quotient's top bit first.
  divisor = shifted_left(divisor, 57);
  std::uint64_t quotient = 0;
  for (int bit = 57; bit >= 0; --bit) {
    if (compare(remainder, divisor) >= 0) {
      subtract_in_place(remainder, divisor);
      quotient |= std::uint64_t{1} << bit;
    }
    // The halvings down to bit 0 merely undo the shift by 57 and are exact. The one after bit 0
    // may drop a bit, but the divisor is not used again.
    halve_in_place(divisor);
  }
  const bool sticky = !is_zero(remainder);
  // value = (quotient + sticky part) x 2^(exponent - shift); its top bit's exponent:
  int top = 63;
  // Ends at 55 or 56, since the quotient is at least 2^55; a zero quotient would never stop it.
  while ((quotient >> top) == 0) {
    --top;
  }
  const std::int64_t scale = exponent - shift;
  const std::int64_t top_exponent = top + scale;
  if (top_exponent > 1023) {
    return sign * std::numeric_limits<double>::infinity();
  }
  // The bits a double keeps: 53, fewer below the normal range (none below 2^-1075).
  const std::int64_t kept_bits = top_exponent >= -1022 ? 53 : 53 - (-1022 - top_exponent);
  // For normal results 3 or 4 bits go. At a top exponent of -1075 no bits are kept and the whole
  // quotient is the rest: exactly 2^-1075 ties to the even 0, anything above it rounds up to
  // 2^-1074.
  const std::int64_t dropped = top + 1 - kept_bits;  // at least 3 here
  if (dropped > 63) {
    // Below half the least subnormal: the quotient is under 2^58 <= half of 2^(dropped).
    return sign * 0.0;
  }
  std::uint64_t kept = quotient >> dropped;
  const std::uint64_t rest = quotient & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  // A remainder left by the division puts an apparent tie above the half, so it rounds up; a true
  // tie goes up only from an odd value.
  if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
    ++kept;  // may carry into the next power of two, which ldexp takes as it is
  }
  // The bits are already cut to the result's precision, so ldexp does not round a second time. A
  // carry past the largest double becomes an infinity here.
  return sign * std::ldexp(static_cast<double>(kept), static_cast<int>(scale + dropped));
}

}  // namespace mixcal
