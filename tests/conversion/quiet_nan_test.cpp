#include "conversion/quiet_nan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "linalg/bit_pattern.h"

namespace mixcal {
namespace {

// A signalling NaN gets its quiet bit and keeps its sign and payload, as hardware
// quietens it; every other value, a quiet NaN among them, keeps its bits.
TEST(QuietNan, SetsTheQuietBitOfASignallingNaNAndLeavesEverythingElse) {
  struct Case {
    std::uint64_t given;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {0x7ff0000000000001, 0x7ff8000000000001},  // the least signalling payload
      {0xfff0000000000abc, 0xfff8000000000abc},  // negative, payload kept
      {0x7ff7ffffffffffff, 0x7fffffffffffffff},  // the largest signalling payload
      {0x7ff8000000000abc, 0x7ff8000000000abc},  // already quiet
      {0x7ff0000000000000, 0x7ff0000000000000},  // +inf
      {0xfff0000000000000, 0xfff0000000000000},  // -inf
      {0x0000000000000001, 0x0000000000000001},  // the least subnormal
      {0x8000000000000000, 0x8000000000000000},  // -0
      {0x7fefffffffffffff, 0x7fefffffffffffff},  // the largest double
      {0x4032000000000000, 0x4032000000000000},  // 18
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bits_of(quieted(double_of_bits(c.given))), c.expected) << std::hex << c.given;
  }
}

}  // namespace
}  // namespace mixcal
