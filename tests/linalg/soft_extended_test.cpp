/*
 * Checks the software model of x87 extended arithmetic bit for bit, once against live hardware and
 * once against a stored digest. Triples of doubles, drawn by class or enumerated from a list, go
 * through one expression template instantiated with either long double or SoftExtended. Both kinds
 * of result become the same sign, exponent and significand pattern, so one equality serves both.
 * The first test compares the two triple by triple and prints the failing operands. The second
 * folds all patterns of a fixed-seed sample into one number, which needs no hardware to check.
 */
#include "linalg/soft_extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "edge_doubles.h"
#include "linalg/bit_pattern.h"
#include "test_scale.h"
#include "test_seed.h"

namespace mixcal {
namespace {

// The hardware type the software model must match; the comparison runs only where
// long double is the x87 extended format.
constexpr bool native_is_x87 = std::numeric_limits<long double>::digits == 64 &&
                               std::numeric_limits<long double>::max_exponent == 16384;

// The 80-bit pattern of a native value: sign and biased exponent, significand.
struct Pattern {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  // Equality is on bits, not on values: +0 and -0 differ, and two NaNs are equal only if sign and
  // payload agree.
  bool operator==(const Pattern&) const = default;
};

// The offsets are the x87's little-endian layout: eight significand bytes, then two of sign and
// exponent. Anything after byte 9 is padding with no defined content and must stay out of the
// comparison. Both tests get here only where native_is_x87 holds.
Pattern pattern_of(long double value) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &value, sizeof value);
  Pattern pattern{};
  std::memcpy(&pattern.significand, bytes, 8);
  pattern.sign_exponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  return pattern;
}

// Builds the pattern the hardware would store. Infinity has only the top significand bit set,
// since this format keeps its integer bit explicitly, and a NaN keeps its own significand so that
// payloads are compared too. A finite 1.0 has exponent 0 and becomes 0x3fff with significand 2^63.
Pattern pattern_of(const SoftExtended& value) {
  const auto sign = static_cast<std::uint16_t>(value.negative ? 0x8000 : 0);
  switch (value.kind) {
    case SoftExtended::Kind::zero:
      return {sign, 0};
    case SoftExtended::Kind::infinite:
      return {static_cast<std::uint16_t>(sign | 0x7fff), std::uint64_t{1} << 63};
    case SoftExtended::Kind::nan:
      return {static_cast<std::uint16_t>(sign | 0x7fff), value.significand};
    case SoftExtended::Kind::finite:
      break;
  }
  // Operands here stay well inside the hardware's exponent range.
  return {static_cast<std::uint16_t>(sign | (value.exponent + 16383)), value.significand};
}

struct Operands {
  double a;
  double b;
  double c;
};

// The expressions the program evaluates, and their parts: each gives the unrounded
// result and the result rounded to double.
template <typename T, typename Widen>
std::vector<T> expressions(const Operands& o, Widen widen) {
  // Every intermediate stays in T, so nothing is rounded to double between operations. The
  // position in the returned list is the number a failure prints, and adding or reordering entries
  // changes the recorded digest.
  const T a = widen(o.a);
  const T b = widen(o.b);
  const T c = widen(o.c);
  const T ab = a * b;
  const T sum_ab = a + b;
  return {a, a + b, a - b, ab, a / b, c + ab, c - ab, c / sum_ab, (sum_ab + c) - b, ab / c};
}

enum class OperandClass {
  random_bits,
  nearby_exponents,
  short_significands,
  near_cancellation,
  extremes,
  specials,
};

const char* name_of(OperandClass kind) {
  switch (kind) {
    case OperandClass::random_bits:
      return "random bit patterns (any double, NaN and subnormals included)";
    case OperandClass::nearby_exponents:
      return "random significands, exponents within 70 of each other (ties at the 64th bit)";
    case OperandClass::short_significands:
      return "significands of at most 12 bits (exact ties at the 64th and 53rd bits)";
    case OperandClass::near_cancellation:
      return "b within a few units of -a (catastrophic cancellation, signed zeros)";
    case OperandClass::extremes:
      return "near the double's overflow and subnormal boundaries";
    case OperandClass::specials:
      return "all triples of zeros, infinities, NaNs and boundary values";
  }
  return "";
}

// The shared special values, and a signalling NaN: the software model must treat it as
// the x87 does when the value is an operand from memory.
const std::vector<double>& special_values() {
  static const std::vector<double> values = [] {
    std::vector<double> list(std::begin(testing::edge_doubles), std::end(testing::edge_doubles));
    // All exponent bits are set, the top fraction bit is clear and the fraction is not zero, which
    // makes this NaN a signalling one.
    list.push_back(double_of_bits(0xfff0000000000001));
    return list;
  }();
  return values;
}

class OperandGenerator {
 public:
  explicit OperandGenerator(std::uint64_t seed) : generator_(seed) {}

  double random_bits() { return double_of_bits(generator_()); }

  // The shift leaves 52 random bits, so the significand is exact in [1, 2). Exponents below -1022
  // give subnormals, where ldexp has to round.
  double with_exponent(int exponent) {
    const double significand = 1.0 + static_cast<double>(generator_() >> 12) * 0x1p-52;
    return sign() * std::ldexp(significand, exponent);
  }

  Operands make(OperandClass kind) {
    switch (kind) {
      case OperandClass::random_bits:
        // A braced list is evaluated from left to right, so the draws go to a, b and c in that
        // order; function arguments would not promise this.
        return {random_bits(), random_bits(), random_bits()};
      case OperandClass::nearby_exponents: {
        // The base lies in -900..899 and b and c at most 70 below it, so all three operands are
        // normal doubles. Products may still leave the double's range: exponents 899 and 899 give
        // at least 2^1798, finite in extended but infinite as a double.
        const int base = static_cast<int>(generator_() % 1800) - 900;
        return {with_exponent(base), with_exponent(base - static_cast<int>(generator_() % 71)),
                with_exponent(base - static_cast<int>(generator_() % 71))};
      }
      case OperandClass::short_significands:
        return {short_value(), short_value(), short_value()};
      case OperandClass::near_cancellation: {
        const double a = with_exponent(static_cast<int>(generator_() % 200) - 100);
        const auto nudge = static_cast<std::int64_t>(generator_() % 9) - 4;
        // Adding to the bit pattern moves a by up to four representable steps; a negative nudge
        // works through unsigned wraparound. With a = 1.0 and nudge -1, b is -(1 - 2^-53) and a +
        // b is 2^-53. A nudge of 0 makes the sum zero, so c / (a + b) divides by zero.
        const double b = -double_of_bits(bits_of(a) + static_cast<std::uint64_t>(nudge));
        return {a, b, with_exponent(static_cast<int>(generator_() % 200) - 100)};
      }
      case OperandClass::extremes: {
        const bool high = generator_() % 2 == 0;
        const int exponent = high ? 960 + static_cast<int>(generator_() % 64)
                                  : -1074 + static_cast<int>(generator_() % 80);
        const int other =
            high ? static_cast<int>(generator_() % 70) : -static_cast<int>(generator_() % 70);
        // On the high side b is at least 1 and c below 2, so that a * b and then ab / c push
        // further past the overflow limit. On the low side both have exponents from -69 to 0, and
        // a * b sinks deeper below the subnormals.
        return {with_exponent(exponent), with_exponent(other),
                with_exponent(high ? -other : other)};
      }
      case OperandClass::specials:
        break;
    }
    // The specials are enumerated by the callers, not drawn, so this class yields three zeros
    // here.
    return {};
  }

 private:
  double sign() { return generator_() % 2 == 0 ? 1.0 : -1.0; }
  double short_value() {
    const auto significand = static_cast<double>(1 + generator_() % 4096);
    // The exponent runs from -1085 to 1014, past both ends of the double: 1 * 2^-1085 becomes zero
    // and 4096 * 2^1014 becomes infinity.
    return sign() * std::ldexp(significand, static_cast<int>(generator_() % 2100) - 1085);
  }
  // One stream feeds all classes, so a change in how many draws one class makes shifts the
  // operands of those after it.
  std::mt19937_64 generator_;
};

std::string describe(const Operands& o) {
  char text[160];
  std::snprintf(text, sizeof text, "a=%a (%016llx) b=%a (%016llx) c=%a (%016llx)", o.a,
                static_cast<unsigned long long>(bits_of(o.a)), o.b,
                static_cast<unsigned long long>(bits_of(o.b)), o.c,
                static_cast<unsigned long long>(bits_of(o.c)));
  return text;
}

// Compares every expression of one operand triple; returns the number of mismatches.
int compare(const Operands& operands) {
  const std::vector<long double> native =
      expressions<long double>(operands, [](double v) { return static_cast<long double>(v); });
  const std::vector<SoftExtended> soft = expressions<SoftExtended>(operands, soft_from_double);
  int mismatches = 0;
  for (std::size_t i = 0; i < native.size(); ++i) {
    // Both checks are needed: a wrong low bit can vanish when rounding to double, and a correct
    // extended value can still be rounded wrongly.
    const bool same_extended = pattern_of(native[i]) == pattern_of(soft[i]);
    const bool same_double =
        bits_of(static_cast<double>(native[i])) == bits_of(soft_to_double(soft[i]));
    if (!same_extended || !same_double) {
      ++mismatches;
      ADD_FAILURE() << "expression " << i << " differs for " << describe(operands)
                    << (same_extended ? "" : " (unrounded)") << (same_double ? "" : " (as double)");
    }
  }
  return mismatches;
}

TEST(SoftExtended, MatchesTheHardwareBitForBit) {
  if (!native_is_x87) {
    GTEST_SKIP() << "long double is not the x87 extended format on this platform";
  }
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  OperandGenerator generator(seed);
  const long cases_per_class = testing::scaled_count(600'000, 10'000);
  long compared = 0;
  for (OperandClass kind :
       {OperandClass::random_bits, OperandClass::nearby_exponents, OperandClass::short_significands,
        OperandClass::near_cancellation, OperandClass::extremes}) {
    int mismatches = 0;
    // Stops a class soon after it fails, to keep the output short. One triple can add up to ten
    // mismatches, so the count may pass 5.
    for (long i = 0; i < cases_per_class && mismatches < 5; ++i) {
      mismatches += compare(generator.make(kind));
    }
    compared += cases_per_class;
    EXPECT_EQ(mismatches, 0) << name_of(kind);
  }
  int mismatches = 0;
  for (double a : special_values()) {
    for (double b : special_values()) {
      for (double c : special_values()) {
        mismatches += compare({a, b, c});
        ++compared;
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << name_of(OperandClass::specials);
  RecordProperty("operand_triples_compared", std::to_string(compared));
  std::printf("compared %ld operand triples, 10 expressions each, unrounded and as double\n",
              compared);
}

// The same expressions over a fixed sample, folded into one digest of every bit of
// every result. The digest below was recorded from the x87; every x87 build recomputes
// it from the hardware, and every build checks that the software model gives it.
// Where there is no x87 (ARM64, s390x) this is what shows the model still computes the
// same bits: on another byte order or word size, with another compiler.
std::uint64_t fold(std::uint64_t digest, std::uint64_t value) {
  // Bytes are taken by shifting, lowest first, so the host's byte order does not affect the
  // digest.
  for (int byte = 0; byte < 8; ++byte) {
    digest = (digest ^ ((value >> (8 * byte)) & 0xff)) * 0x100000001b3;  // FNV-1a
  }
  return digest;
}

template <typename T, typename Widen, typename Round>
std::uint64_t digest_of_fixed_sample(Widen widen, Round round, long& triples) {
  // The seed is fixed, unlike the other test's, because the digest belongs to this one sample. For
  // the same reason the count of 20'000 below is not scaled.
  OperandGenerator generator(20261216);
  std::uint64_t digest = 0xcbf29ce484222325;
  triples = 0;
  const auto take = [&](const Operands& operands) {
    for (const T& result : expressions<T>(operands, widen)) {
      const Pattern pattern = pattern_of(result);
      digest = fold(digest, pattern.sign_exponent);
      digest = fold(digest, pattern.significand);
      digest = fold(digest, bits_of(round(result)));
    }
    ++triples;
  };
  for (OperandClass kind :
       {OperandClass::random_bits, OperandClass::nearby_exponents, OperandClass::short_significands,
        OperandClass::near_cancellation, OperandClass::extremes}) {
    for (int i = 0; i < 20'000; ++i) {
      take(generator.make(kind));
    }
  }
  for (double a : special_values()) {
    for (double b : special_values()) {
      for (double c : special_values()) {
        take({a, b, c});
      }
    }
  }
  return digest;
}

// Holds only for the present sample, expressions and folding order. A change to any of them, the
// shared edge_doubles included, calls for a new recording on x87 hardware.
constexpr std::uint64_t recorded_x87_digest = 0xbcbfa539d79a64f6;

TEST(SoftExtended, GivesTheDigestRecordedFromTheHardware) {
  long triples = 0;
  const std::uint64_t soft = digest_of_fixed_sample<SoftExtended>(
      soft_from_double, [](const SoftExtended& v) { return soft_to_double(v); }, triples);
  std::printf("digest of %ld operand triples, 10 expressions each: %016llx\n", triples,
              static_cast<unsigned long long>(soft));
  if (native_is_x87) {
    long native_triples = 0;
    const std::uint64_t native = digest_of_fixed_sample<long double>(
        [](double v) { return static_cast<long double>(v); },
        [](long double v) { return static_cast<double>(v); }, native_triples);
    // Helps to tell the causes apart: if both digests miss the constant but equal each other, the
    // sample or the expressions changed; if only the software one misses it, the model did.
    EXPECT_EQ(native, recorded_x87_digest) << "the hardware's digest is not the recorded one";
  }
  EXPECT_EQ(soft, recorded_x87_digest);
}

}  // namespace
}  // namespace mixcal
