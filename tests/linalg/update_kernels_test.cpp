// Every update kernel, its rows after the last full vector included, against the
// 64-bit-significand evaluation, bit for bit, on operands chosen to sit where the two
// roundings of that evaluation and the single rounding of a fused multiply-add part
// ways.

#include "linalg/kernels/update_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "edge_doubles.h"
#include "linalg/bit_pattern.h"
#include "linalg/extended.h"
#include "linalg/kernels/error_budget.h"
#include "test_scale.h"
#include "test_seed.h"
#include "weakened_kernels.h"

namespace mixcal {
namespace {

// The fused test on one double, the text the kernels' rows after their last full
// vector run, here with the C library's fused multiply-add: for the generators, the
// negative control on tiny b and the share of rows each kind leaves undecided. (Not
// for results: MinGW-w64's std::fma is not correctly rounded.)
// The order of these inclusions is the order of definition.
// clang-format off
namespace test_lane {
inline double fma1(double x, double y, double z) { return std::fma(x, y, z); }
#include "linalg/kernels/one_lane_ops.inc"
inline Vec fmadd(Vec x, Vec y, Vec z) { return fma1(x, y, z); }
inline Vec fnmadd(Vec x, Vec y, Vec z) { return fma1(-x, y, z); }
#include "linalg/kernels/fma_decision.inc"
}  // namespace test_lane
// clang-format on

enum class Operands {
  uniform,
  near_double_midpoint,    // t * b close to half an ulp of a: ties at bit 53 after rounding to 64
  near_extended_midpoint,  // t * b close to half a 64-bit ulp of a: ties at bit 64
  cancellation,            // t * b within a few units of -a
  midpoint_after_cancellation,  // |t * b| several times |a + t * b|, the sum near a midpoint
  subnormal,                    // products and sums at the double's subnormal boundary
  overflow,                     // products and sums at the double's overflow boundary
  specials,                     // zeros, infinities, NaNs with payloads, extremes
  exact_zeros,                  // a + t * b exactly zero, of either sign
  small_integers,               // exact, and multipliers that are zero
  integers_near_2_53,           // exact ties at bit 53
  below_power_of_two,           // t * b just above 2^k, the sum near the midpoint below it
  tiny_b,  // |b| below 2^-958 (subnormal or not) and t huge, the sum near a double midpoint
};

constexpr Operands all_operands[] = {Operands::uniform,
                                     Operands::near_double_midpoint,
                                     Operands::near_extended_midpoint,
                                     Operands::cancellation,
                                     Operands::midpoint_after_cancellation,
                                     Operands::subnormal,
                                     Operands::overflow,
                                     Operands::specials,
                                     Operands::exact_zeros,
                                     Operands::small_integers,
                                     Operands::integers_near_2_53,
                                     Operands::below_power_of_two,
                                     Operands::tiny_b};

const char* name_of(Operands kind) {
  switch (kind) {
    case Operands::uniform:
      return "uniform";
    case Operands::near_double_midpoint:
      return "near a double midpoint";
    case Operands::near_extended_midpoint:
      return "near a 64-bit midpoint";
    case Operands::cancellation:
      return "cancellation";
    case Operands::midpoint_after_cancellation:
      return "midpoint after cancellation";
    case Operands::subnormal:
      return "subnormal boundary";
    case Operands::overflow:
      return "overflow boundary";
    case Operands::specials:
      return "specials";
    case Operands::exact_zeros:
      return "exact zeros";
    case Operands::small_integers:
      return "small integers";
    case Operands::integers_near_2_53:
      return "integers near 2^53";
    case Operands::below_power_of_two:
      return "below a power of two";
    case Operands::tiny_b:
      return "b below 2^-958";
  }
  return "";
}

// One block of rows updated with the same b, as the solver updates a column.
struct Block {
  double b = 0;
  std::vector<double> a;
  std::vector<double> t;
};

class OperandGenerator {
 public:
  explicit OperandGenerator(std::uint64_t seed) : generator_(seed) {}

  void fill(Operands kind, Block& block) {
    switch (kind) {
      case Operands::uniform:
        block.b = signed_value(-8, 8);
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          block.a[i] = signed_value(-8, 8);
          block.t[i] = signed_value(-8, 8);
        }
        break;
      case Operands::near_double_midpoint:
      case Operands::near_extended_midpoint: {
        // b = 2^e (1 + 2^-j) and t = 2^s (1 -+ 2^-j): t * b = 2^(s+e) (1 - 2^-2j) or
        // 2^(s+e) (1 + 2^(1-j) + 2^-2j), set to half an ulp of a (of the double or of
        // the 64-bit format); j spans the deviations on both sides of what rounding to
        // 64 bits can hide.
        const int j = 1 + static_cast<int>(generator_() % 34);
        const int e = static_cast<int>(generator_() % 200) - 100;
        block.b = sign() * std::ldexp(1.0 + std::ldexp(1.0, -j), e);
        const int bits_below = kind == Operands::near_double_midpoint ? 53 : 64;
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          const int a_exponent = static_cast<int>(generator_() % 400) - 200;
          block.a[i] = sign() * significand() * std::ldexp(1.0, a_exponent);
          const int s = std::ilogb(block.a[i]) - bits_below - e;
          const double nudge = generator_() % 2 == 0 ? -std::ldexp(1.0, -j) : std::ldexp(1.0, -j);
          block.t[i] = sign() * std::ldexp(1.0 + nudge, s);
        }
        break;
      }
      case Operands::cancellation:
        block.b = signed_value(-20, 20);
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          block.a[i] = signed_value(-20, 20);
          const double t = -block.a[i] / block.b;
          const auto nudge = static_cast<std::int64_t>(generator_() % 7) - 3;
          block.t[i] = double_of_bits(bits_of(t) +
                                             static_cast<std::uint64_t>(nudge));
        }
        break;
      case Operands::midpoint_after_cancellation:
        // The rounding of t * b to 64 bits, up to 2^-64 |t * b|, then outweighs that of
        // the sum: this is where the margin on |t| |b| is needed. Tries until the exact
        // sum lies within 2^-57 |sum| of a midpoint between two doubles.
        block.b = signed_value(-4, 4);
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          const double target = signed_value(-4, 4);
          const int k = 2 + static_cast<int>(generator_() % 9);
          for (int attempt = 0; attempt < 4096; ++attempt) {
            block.t[i] = std::ldexp(target, k) / block.b * (1 + signed_value(-30, -10));
            block.a[i] = std::fma(-block.t[i], block.b, target);
            if (near_a_midpoint(block.a[i], block.t[i], block.b)) {
              break;
            }
          }
        }
        break;
      case Operands::subnormal:
        // t * b near 2^-969 (the fused path's limit) and down into the subnormals.
        block.b = signed_value(-540, -480);
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          block.t[i] = signed_value(-600, -430);
          block.a[i] = generator_() % 2 == 0 ? signed_value(-1074, -960)
                                             : -block.t[i] * block.b * (1 + signed_value(-60, -40));
        }
        break;
      case Operands::overflow:
        block.b = signed_value(500, 512);
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          block.t[i] = signed_value(500, 512);
          block.a[i] = generator_() % 2 == 0
                           ? signed_value(1000, 1024)
                           : std::copysign(std::numeric_limits<double>::max(), -sign());
        }
        break;
      case Operands::specials:
        block.b = special();
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          block.a[i] = special();
          block.t[i] = special();
        }
        break;
      case Operands::exact_zeros:
        block.b = generator_() % 8 == 0 ? sign() * 0.0 : sign() * short_value();
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          block.t[i] = sign() * short_value();
          // Short significands make the product a double, so a can cancel it exactly.
          block.a[i] = generator_() % 4 == 0 ? sign() * 0.0 : -(block.t[i] * block.b);
        }
        break;
      case Operands::small_integers:
        block.b = static_cast<double>(static_cast<int>(generator_() % 17) - 8);
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          block.a[i] = static_cast<double>(static_cast<int>(generator_() % 17) - 8);
          block.t[i] = static_cast<double>(static_cast<int>(generator_() % 17) - 8);
        }
        break;
      case Operands::integers_near_2_53:
        block.b = sign() * std::ldexp(1.0, -static_cast<int>(generator_() % 3));
        for (std::size_t i = 0; i < block.a.size(); ++i) {
          block.a[i] =
              sign() * (0x1p53 + static_cast<double>(static_cast<int>(generator_() % 64) - 32));
          block.t[i] = sign() * static_cast<double>(1 + generator_() % 7);
        }
        break;
      case Operands::below_power_of_two:
        fill_below_power_of_two(block);
        break;
      case Operands::tiny_b:
        fill_tiny_b(block);
        break;
    }
  }

 private:
  // Whether a + t * b (exactly) is within 2^-57 of its size of a midpoint between two
  // doubles, worked out with the fused test's own residual.
  static bool near_a_midpoint(double a, double t, double b) {
    const double f = std::fma(t, b, a);
    const double r = test_lane::fused_residual(a, t, b, f);
    const double half_gap = std::ldexp(0.5, std::ilogb(f) - 52);
    return std::isnormal(f) && std::fabs(half_gap - std::fabs(r)) < std::ldexp(std::fabs(f), -57);
  }

  // Scaled by powers of two and with either sign, each row is: t * b a little above 2,
  // with all 106 bits of its product (b has random bits), and a placed so that the exact
  // sum lies within four units of 2^-63 of 2 - 2^-53, the midpoint below 2. The FMA gives
  // 2 or the double below it; rounding t * b to 64 bits first can move the 64-bit
  // evaluation to the other side; and the gap below f = 2 is half the gap above it.
  void fill_below_power_of_two(Block& block) {
    const double b = significand();
    const int b_exponent = static_cast<int>(generator_() % 200) - 100;
    block.b = sign() * std::ldexp(b, b_exponent);
    double least_t = 2.0 / b;
    if (std::fma(least_t, b, -2.0) < 0) {
      least_t = std::nextafter(least_t, 4.0);
    }
    for (std::size_t i = 0; i < block.a.size(); ++i) {
      // Up to 2^24 units above the least t whose product reaches 2.
      const double t = least_t + std::ldexp(static_cast<double>(generator_() % (1U << 24)),
                                            std::ilogb(least_t) - 52);
      const double product = t * b;
      const double product_error = std::fma(t, b, -product);  // t * b = product + error
      const double units = static_cast<double>(static_cast<int>(generator_() % 9) - 4);
      // Exact but for the last term, whose rounding (below 2^-79) hardly moves the sum.
      const double a = (((2.0 - product) - 0x1p-53) + units * 0x1p-63) - product_error;
      const int scale = static_cast<int>(generator_() % 200) - 100;
      const double side = sign();
      block.t[i] = side * std::copysign(std::ldexp(t, scale), block.b);
      block.a[i] = side * std::ldexp(a, scale + b_exponent);
    }
  }

  // |b| anywhere below 2^-958, the guard's bound: subnormal with up to 52 significant
  // bits, or normal from 2^-1022 up. margin * |b| is then below 2^-1022, where rounding
  // it loses its relative precision and |t| times that error can outweigh the slack.
  // Each row as for midpoint_after_cancellation, t huge so that |t * b| is 2^2 to 2^10
  // times the sum (2^-110 to 2^40), which lies near a midpoint between two doubles.
  void fill_tiny_b(Block& block) {
    if (generator_() % 2 == 0) {
      block.b = sign() * std::ldexp(static_cast<double>((generator_() >> 12) | 1),
                                    -1074 - static_cast<int>(generator_() % 8));
    } else {
      block.b = sign() * std::ldexp(significand(), -1022 + static_cast<int>(generator_() % 64));
    }
    const int b_exponent = std::ilogb(block.b);
    for (std::size_t i = 0; i < block.a.size(); ++i) {
      const int k = 2 + static_cast<int>(generator_() % 9);
      const double target = signed_value(b_exponent + 960 - k, b_exponent + 1000 - k);
      for (int attempt = 0; attempt < 4096; ++attempt) {
        block.t[i] = std::ldexp(target, k) / block.b * (1 + signed_value(-30, -10));
        block.a[i] = std::fma(-block.t[i], block.b, target);
        if (near_a_midpoint(block.a[i], block.t[i], block.b)) {
          break;
        }
      }
    }
  }

  double sign() { return generator_() % 2 == 0 ? 1.0 : -1.0; }
  // A random significand in [1, 2) with all 52 fraction bits random.
  double significand() { return 1.0 + static_cast<double>(generator_() >> 12) * 0x1p-52; }
  double signed_value(int low_exponent, int high_exponent) {
    const int exponent =
        low_exponent + static_cast<int>(generator_() % static_cast<std::uint64_t>(
                                                           high_exponent - low_exponent + 1));
    return sign() * std::ldexp(significand(), exponent);
  }
  double short_value() {
    return static_cast<double>(1 + generator_() % 1024) *
           std::ldexp(1.0, static_cast<int>(generator_() % 200) - 100);
  }
  double special() {
    return testing::edge_doubles[generator_() % std::size(testing::edge_doubles)];
  }

  std::mt19937_64 generator_;
};

// What the 64-bit-significand evaluation gives for the block; rows whose multiplier is
// zero stay as they are.
std::vector<double> exact_results(const Block& block) {
  std::vector<double> results = block.a;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (block.t[i] != 0.0) {
      results[i] = multiply_add(block.a[i], block.t[i], block.b);
    }
  }
  return results;
}

struct Tally {
  long cases = 0;
  long mismatches = 0;
};

long count_mismatches(const std::vector<double>& got, const std::vector<double>& expected,
                      const Block& block, Operands kind, const std::string& variant) {
  long mismatches = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (bits_of(got[i]) != bits_of(expected[i])) {
      if (++mismatches <= 3) {
        ADD_FAILURE() << variant << ", " << name_of(kind) << ": a=" << std::hexfloat << block.a[i]
                      << " t=" << block.t[i] << " b=" << block.b << " gives " << got[i]
                      << ", expected " << expected[i];
      }
    }
  }
  return mismatches;
}

// Rows the fused test leaves to the exact evaluation.
long undecided_rows(const Block& block) {
  const test_lane::Column column =
      test_lane::broadcast_column(fused_update_column(block.b, fused_update_margin));
  long undecided = 0;
  for (std::size_t i = 0; i < block.a.size(); ++i) {
    undecided += block.t[i] != 0.0 &&
                 !test_lane::fused_test(block.a[i], test_lane::row_of(block.t[i]), column).decided;
  }
  return undecided;
}

// A block length that leaves a tail after every vector width.
constexpr std::size_t block_rows = 1021;

Block empty_block() {
  Block block;
  block.a.resize(block_rows);
  block.t.resize(block_rows);
  return block;
}

// Every variant on every kind of operands. The blocks' odd length leaves rows after
// the last full vector of every width, which run the same test on one lane.
TEST(UpdateKernels, MatchTheExtendedEvaluationBitForBit) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  OperandGenerator generator(seed);
  const std::span<const UpdateKernels> kernels = available_update_kernels();
  // At least 10^8 cases per variant at full scale, spread over the kinds of operands.
  const long blocks_per_kind = testing::scaled_count(
      100'000'000 / static_cast<long>(block_rows * std::size(all_operands)) + 1, 20);

  std::vector<Tally> tallies(kernels.size());
  Block block = empty_block();
  std::vector<double> column(block_rows);
  for (Operands kind : all_operands) {
    long undecided = 0;
    for (long n = 0; n < blocks_per_kind; ++n) {
      generator.fill(kind, block);
      const std::vector<double> expected = exact_results(block);
      for (std::size_t v = 0; v < kernels.size(); ++v) {
        column = block.a;
        kernels[v].rows(column.data(), block.t.data(), block.b, true, 0, block_rows);
        tallies[v].mismatches += count_mismatches(column, expected, block, kind, kernels[v].name);
        tallies[v].cases += static_cast<long>(block_rows);
      }
      undecided += undecided_rows(block);
    }
    std::printf("%-24s %9ld rows, %6.3f%% left to the exact evaluation\n", name_of(kind),
                blocks_per_kind * static_cast<long>(block_rows),
                100.0 * static_cast<double>(undecided) /
                    static_cast<double>(blocks_per_kind * static_cast<long>(block_rows)));
  }
  for (std::size_t v = 0; v < kernels.size(); ++v) {
    std::printf("%-8s %ld cases, %ld mismatches\n", kernels[v].name, tallies[v].cases,
                tallies[v].mismatches);
    EXPECT_EQ(tallies[v].mismatches, 0) << kernels[v].name;
  }
}

// The same operands through panel_pair, the solver's main path, which holds blocks of
// rows in registers across a panel's steps. Each of the panel's steps has a block of
// its own (its b for the left column, -b for the right, whose entries start negated):
// the left column meets the generator's operands on even rows, the right on odd ones,
// so that a block of rows can be refused on one column alone. Row i meets its block's
// operands at step i mod panel_steps, its multipliers being zero before, so that rows
// are refused in the middle of a panel and not only at its start; after that step
// every other row goes on with the later blocks' multipliers. One panel in two starts
// every row at step 0 instead, with no zero multiplier, where a block of rows goes
// through its steps without a refusal.
constexpr std::size_t panel_steps = 5;

struct Panel {
  std::vector<double> left;
  std::vector<double> right;
  std::vector<double> t;  // step s at t[s * block_rows]
  double u_left[panel_steps] = {};
  double u_right[panel_steps] = {};
};

void fill_panel(OperandGenerator& generator, Operands kind, bool staggered,
                std::vector<Block>& blocks, Panel& panel) {
  panel.left.resize(block_rows);
  panel.right.resize(block_rows);
  panel.t.assign(panel_steps * block_rows, 0.0);
  for (std::size_t s = 0; s < panel_steps; ++s) {
    generator.fill(kind, blocks[s]);
    panel.u_left[s] = blocks[s].b;
    panel.u_right[s] = -blocks[s].b;
  }
  for (std::size_t i = 0; i < block_rows; ++i) {
    const std::size_t start = staggered ? i % panel_steps : 0;
    // One column meets the row's operands, the other another row's, so that the two
    // columns' refusals fall on different rows.
    const double own = blocks[start].a[i];
    const double other = blocks[start].a[(i + 1) % block_rows];
    panel.left[i] = i % 2 == 0 ? own : other;
    panel.right[i] = -(i % 2 == 0 ? other : own);
    for (std::size_t s = start; s < panel_steps; ++s) {
      if (s == start || !staggered || i % 2 == 0) {
        panel.t[s * block_rows + i] = blocks[s].t[i];
      }
    }
  }
}

// Runs a panel through `kernels` and the exact variant; counts the entries whose bits
// differ, reporting the first few.
long panel_mismatches(const UpdateKernels& kernels, const UpdateKernels& exact, const Panel& panel,
                      Operands kind, bool report) {
  const bool may_skip[panel_steps] = {true, true, true, true, true};
  std::vector<double> expected_left = panel.left;
  std::vector<double> expected_right = panel.right;
  exact.panel_pair(expected_left.data(), expected_right.data(), panel.t.data(), block_rows,
                   panel.u_left, panel.u_right, may_skip, panel_steps, 0, block_rows);
  std::vector<double> left = panel.left;
  std::vector<double> right = panel.right;
  kernels.panel_pair(left.data(), right.data(), panel.t.data(), block_rows, panel.u_left,
                     panel.u_right, may_skip, panel_steps, 0, block_rows);
  long mismatches = 0;
  for (std::size_t i = 0; i < block_rows; ++i) {
    for (const bool on_left : {true, false}) {
      const double got = on_left ? left[i] : right[i];
      const double want = on_left ? expected_left[i] : expected_right[i];
      if (bits_of(got) != bits_of(want) && ++mismatches <= 3 && report) {
        ADD_FAILURE() << kernels.name << " panel_pair, " << name_of(kind) << ", "
                      << (on_left ? "left" : "right") << " row " << i << ": " << std::hexfloat
                      << got << ", expected " << want;
      }
    }
  }
  return mismatches;
}

TEST(UpdateKernels, PanelPairMatchesTheExtendedEvaluationBitForBit) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  OperandGenerator generator(seed);
  const std::span<const UpdateKernels> kernels = available_update_kernels();
  ASSERT_STREQ(kernels.front().name, "exact");
  // About 10^8 updates per variant at full scale, spread over the kinds of operands.
  const long panels_per_kind = testing::scaled_count(750, 4);
  std::vector<Block> blocks(panel_steps, empty_block());
  Panel panel;
  std::vector<long> mismatches(kernels.size());
  for (Operands kind : all_operands) {
    for (long n = 0; n < panels_per_kind; ++n) {
      fill_panel(generator, kind, n % 2 == 0, blocks, panel);
      for (std::size_t v = 1; v < kernels.size(); ++v) {
        mismatches[v] += panel_mismatches(kernels[v], kernels.front(), panel, kind, true);
      }
    }
  }
  const long updates = panels_per_kind * static_cast<long>(std::size(all_operands) * panel_steps *
                                                          2 * block_rows);
  for (std::size_t v = 1; v < kernels.size(); ++v) {
    std::printf("%-8s panel_pair: %ld updates, %ld mismatches\n", kernels[v].name, updates,
                mismatches[v]);
    EXPECT_EQ(mismatches[v], 0) << kernels[v].name;
  }
}

// a + t * b = -3 * 2^-1127 exactly, which the FMA rounds to -0; rounding t * b to 64
// bits first makes it exactly -a, and the sum +0. |t * b| is about 2^-1021: above the
// smallest normal, below the fused path's least product, which is what keeps the test
// from taking the FMA's zero (its hb is +inf there). Every row of every variant, the
// rows after the last full vector among them, must give +0.
TEST(UpdateKernels, AZeroOfTheWrongSignIsLeftToTheExactEvaluation) {
  const double t = -std::ldexp(0x1p53 - 1, -1027);
  const double b = std::ldexp(0x1p53 - 3, -100);
  const double a = std::ldexp(0x1p53 - 4, -1074);
  ASSERT_EQ(bits_of(multiply_add(a, t, b)), bits_of(0.0));
  for (const UpdateKernels& kernels : available_update_kernels()) {
    std::vector<double> column(block_rows, a);
    const std::vector<double> multipliers(block_rows, t);
    kernels.rows(column.data(), multipliers.data(), b, false, 0, block_rows);
    for (std::size_t i = 0; i < block_rows; ++i) {
      ASSERT_EQ(bits_of(column[i]), bits_of(0.0)) << kernels.name << ", row " << i;
    }
  }
}

long count_wrong(const std::vector<double>& got, const std::vector<double>& expected) {
  long count = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    count += bits_of(got[i]) != bits_of(expected[i]);
  }
  return count;
}

// Through a panel's steps in registers, a row whose multiplier is zero keeps its value
// even where the pivot row's entry is infinite (0 * inf would make it NaN): every
// variant's panel_pair gives the exact variant's bits, over enough rows for two
// vectors of every width and a tail.
TEST(UpdateKernels, PanelPairLeavesRowsWithAZeroMultiplierAsTheyAre) {
  constexpr std::size_t rows = 37;
  constexpr std::size_t steps = 3;
  const double inf = std::numeric_limits<double>::infinity();
  const double u_left[steps] = {inf, 1.5, -0.25};
  const double u_right[steps] = {2.0, -inf, 3.0};
  const bool may_skip[steps] = {true, true, true};
  std::vector<double> t(rows * steps);
  for (std::size_t s = 0; s < steps; ++s) {
    for (std::size_t i = 0; i < rows; ++i) {
      t[s * rows + i] = (i + s) % 3 == 0 ? 0.0 : 0.5 + static_cast<double>(i % 5);
    }
  }
  std::vector<double> left_start(rows);
  std::vector<double> right_start(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    left_start[i] = 1.0 + static_cast<double>(i);
    right_start[i] = i % 7 == 0 ? inf : -2.0 * static_cast<double>(i);
  }
  const std::span<const UpdateKernels> kernels = available_update_kernels();
  ASSERT_STREQ(kernels.front().name, "exact");
  std::vector<double> expected_left = left_start;
  std::vector<double> expected_right = right_start;
  kernels.front().panel_pair(expected_left.data(), expected_right.data(), t.data(), rows, u_left,
                             u_right, may_skip, steps, 0, rows);
  for (const UpdateKernels& variant : kernels) {
    std::vector<double> left = left_start;
    std::vector<double> right = right_start;
    variant.panel_pair(left.data(), right.data(), t.data(), rows, u_left, u_right, may_skip, steps,
                       0, rows);
    for (std::size_t i = 0; i < rows; ++i) {
      EXPECT_EQ(bits_of(left[i]), bits_of(expected_left[i]))
          << variant.name << ", left row " << i << ": " << left[i] << ", expected "
          << expected_left[i];
      EXPECT_EQ(bits_of(right[i]), bits_of(expected_right[i]))
          << variant.name << ", right row " << i << ": " << right[i] << ", expected "
          << expected_right[i];
    }
  }
}

// With half the margin every fused variant lets wrong results through, through the
// row kernel and through panel_pair, where the midpoints are met in the middle of a
// panel as well as at its start: the operands reach the cases the margin is there for,
// and the comparisons above see them on both paths.
TEST(UpdateKernels, HalfTheMarginLetsWrongResultsThrough) {
  const std::vector<testing::WeakenedKernels> weakened =
      testing::weakened_kernels_for(detected_cpu_features());
  if (weakened.empty()) {
    GTEST_SKIP() << "no fused variant on this processor";
  }
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  OperandGenerator generator(seed);
  constexpr Operands kind = Operands::midpoint_after_cancellation;
  std::vector<long> wrong_rows(weakened.size());
  std::vector<long> wrong_panels(weakened.size());

  Block block = empty_block();
  std::vector<double> column(block_rows);
  const long blocks = testing::scaled_count(400, 40);
  for (long n = 0; n < blocks; ++n) {
    generator.fill(kind, block);
    const std::vector<double> expected = exact_results(block);
    for (std::size_t v = 0; v < weakened.size(); ++v) {
      column = block.a;
      weakened[v].rows(column.data(), block.t.data(), block.b, true, 0, block_rows);
      wrong_rows[v] += count_wrong(column, expected);
    }
  }

  const UpdateKernels& exact = available_update_kernels().front();
  std::vector<Block> panel_blocks(panel_steps, empty_block());
  Panel panel;
  const long panels = testing::scaled_count(80, 8);
  for (long n = 0; n < panels; ++n) {
    fill_panel(generator, kind, n % 2 == 0, panel_blocks, panel);
    for (std::size_t v = 0; v < weakened.size(); ++v) {
      wrong_panels[v] += panel_mismatches(weakened[v], exact, panel, kind, false);
    }
  }

  for (std::size_t v = 0; v < weakened.size(); ++v) {
    std::printf("half margin, %-8s %ld wrong results in %ld rows, %ld in %ld panel_pair updates\n",
                weakened[v].name, wrong_rows[v], blocks * static_cast<long>(block_rows),
                wrong_panels[v], panels * static_cast<long>(panel_steps * 2 * block_rows));
    EXPECT_GT(wrong_rows[v], 0) << weakened[v].name << " rows";
    EXPECT_GT(wrong_panels[v], 0) << weakened[v].name << " panel_pair";
  }
}

// Without the guard on |b|, margin * |b| rounded in the subnormal range loses the slack
// the test relies on, and wrong results pass: the tiny-b operands reach that band.
TEST(UpdateKernels, WithoutTheGuardOnTinyBWrongResultsPass) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  OperandGenerator generator(seed);
  Block block = empty_block();
  long wrong = 0;
  const long blocks = testing::scaled_count(400, 40);
  for (long n = 0; n < blocks; ++n) {
    generator.fill(Operands::tiny_b, block);
    const std::vector<double> expected = exact_results(block);
    // The column as fused_update_column would make it without the guard.
    const test_lane::Column unguarded = test_lane::broadcast_column(
        {block.b, fused_update_margin * std::fabs(block.b)});
    for (std::size_t i = 0; i < block_rows; ++i) {
      const test_lane::FusedDecision result =
          test_lane::fused_test(block.a[i], {block.t[i], {std::fabs(block.t[i]), true}}, unguarded);
      wrong += result.decided && bits_of(result.f) != bits_of(expected[i]);
    }
  }
  std::printf("unguarded tiny b: %ld wrong results in %ld cases\n", wrong,
              blocks * static_cast<long>(block_rows));
  EXPECT_GT(wrong, 0);
}

// Dividends and divisors for the pivot row's division, including quotients within 2^-57
// of their size of a midpoint between two doubles.
struct Division {
  double a;
  double d;
};

enum class DivisionKind {
  uniform,
  near_midpoint,  // within 2^-57 of their size of a midpoint between two doubles
  tiny_dividends,  // below the fused path's limit on a, and around it
  huge_dividends,  // up to the overflow of the quotient
  specials,
  small_integers,  // exact quotients and ties
};
constexpr DivisionKind division_kinds[] = {
    DivisionKind::uniform,        DivisionKind::near_midpoint, DivisionKind::tiny_dividends,
    DivisionKind::huge_dividends, DivisionKind::specials,      DivisionKind::small_integers};

Division make_division(std::mt19937_64& generator, DivisionKind kind) {
  const auto value = [&generator](int low, int high) {
    const double significand = 1.0 + static_cast<double>(generator() >> 12) * 0x1p-52;
    const int exponent =
        low + static_cast<int>(generator() % static_cast<std::uint64_t>(high - low + 1));
    return (generator() % 2 == 0 ? 1.0 : -1.0) * std::ldexp(significand, exponent);
  };
  // The quotient's own limits beside the shared special values.
  static const double limits[] = {0x1p-400, 0x1p400, 0x1p-900};
  const auto special = [&generator]() {
    return generator() % 4 == 0
               ? limits[generator() % std::size(limits)]
               : testing::edge_doubles[generator() % std::size(testing::edge_doubles)];
  };
  switch (kind) {
    case DivisionKind::uniform:
      return {value(-30, 30), value(-30, 30)};
    case DivisionKind::near_midpoint: {
      const double d = value(-30, 30);
      for (int attempt = 0;; ++attempt) {
        const double a = value(-30, 30);
        const double q = a / d;
        const double remainder = std::fma(-q, d, a);
        const double half_gap = std::ldexp(0.5, std::ilogb(q) - 52) * std::fabs(d);
        if (attempt == 4096 ||
            std::fabs(half_gap - std::fabs(remainder)) < std::ldexp(std::fabs(a), -57)) {
          return {a, d};
        }
      }
    }
    case DivisionKind::tiny_dividends:
      return {value(-1074, -850), value(-420, 420)};
    case DivisionKind::huge_dividends:
      return {value(900, 1023), value(-420, -380)};
    case DivisionKind::specials:
      return {special(), special()};
    case DivisionKind::small_integers:
      return {static_cast<double>(static_cast<int>(generator() % 41) - 20),
              static_cast<double>(static_cast<int>(generator() % 9) - 4)};
  }
  return {};
}

TEST(FusedQuotient, MatchesTheExtendedEvaluationBitForBit) {
  const std::uint64_t seed = testing::test_seed();
  SCOPED_TRACE("MIXCAL_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 generator(seed);
  const std::span<const UpdateKernels> kernels = available_update_kernels();
  const std::vector<testing::WeakenedKernels> weakened =
      testing::weakened_kernels_for(detected_cpu_features());
  const long cases = testing::scaled_count(30'000'000, 100'000);
  std::vector<long> mismatches(kernels.size());
  std::vector<long> without_margin(weakened.size());
  for (long n = 0; n < cases; ++n) {
    const Division division = make_division(
        generator, division_kinds[static_cast<std::size_t>(n) % std::size(division_kinds)]);
    const double expected = quotient(division.a, division.d);
    for (std::size_t v = 0; v < kernels.size(); ++v) {
      const double got = kernels[v].quotient(division.a, division.d);
      if (bits_of(got) != bits_of(expected) &&
          ++mismatches[v] <= 3) {
        ADD_FAILURE() << kernels[v].name << ": " << std::hexfloat << division.a << " / "
                      << division.d << " gives " << got << ", expected " << expected;
      }
    }
    // The negative control: with no margin, rounding to 64 bits first must show.
    for (std::size_t v = 0; v < weakened.size(); ++v) {
      without_margin[v] += bits_of(weakened[v].quotient(division.a, division.d)) !=
                           bits_of(expected);
    }
  }
  for (std::size_t v = 0; v < kernels.size(); ++v) {
    std::printf("quotient %-8s %ld cases, %ld mismatches\n", kernels[v].name, cases,
                mismatches[v]);
    EXPECT_EQ(mismatches[v], 0) << kernels[v].name;
  }
  for (std::size_t v = 0; v < weakened.size(); ++v) {
    std::printf("quotient %-8s without the margin: %ld wrong\n", weakened[v].name,
                without_margin[v]);
    EXPECT_GT(without_margin[v], 0) << weakened[v].name;
  }
}

// Dividends below the fused test's limit on |a| whose quotients the test would still
// take (|q| >= 2^-968): their remainder a - q d falls below the normal doubles and is no
// longer exact (in the split kernel's product first), so they must be left to the
// 64-bit evaluation. The first pair gives a wrong last bit where the limit is the
// smallest normal double; the mixed draws above meet such pairs only now and then, so
// these are drawn from a fixed seed, all of them in that range.
TEST(FusedQuotient, LeavesDividendsBelowItsLimitToTheExtendedEvaluation) {
  std::mt19937_64 generator(20260103);
  const auto value = [&generator](int low, int high) {
    const double significand = 1.0 + static_cast<double>(generator() >> 12) * 0x1p-52;
    const int exponent =
        low + static_cast<int>(generator() % static_cast<std::uint64_t>(high - low + 1));
    return (generator() % 2 == 0 ? 1.0 : -1.0) * std::ldexp(significand, exponent);
  };
  std::vector<Division> divisions{{0x1.b02a98402db8bp-1013, -0x1.b36e535eb776ap-56}};
  for (int n = 0; n < 200'000; ++n) {
    const double a = value(-1022, -901);
    const double q = value(-968, -850);
    divisions.push_back({a, a / q});
  }
  for (const UpdateKernels& kernel : available_update_kernels()) {
    long mismatches = 0;
    for (const Division& division : divisions) {
      const double expected = quotient(division.a, division.d);
      const double got = kernel.quotient(division.a, division.d);
      if (bits_of(got) != bits_of(expected) && ++mismatches <= 3) {
        ADD_FAILURE() << kernel.name << ": " << std::hexfloat << division.a << " / "
                      << division.d << " gives " << got << ", expected " << expected;
      }
    }
    EXPECT_EQ(mismatches, 0) << kernel.name;
  }
}

// Which variants a CPU can run and which one the solver takes are worked out from its
// features alone, so every kind of CPU is checked here whatever this one has: a variant
// offered to a CPU without its instructions would end the program with SIGILL there.
TEST(UpdateKernelSelection, FollowsTheCpuFeaturesAndTheExactBackend) {
  struct Case {
    const char* name;
    CpuFeatures features;
    std::vector<std::string> usable;
    const char* native_choice;  // with the x87 as the exact backend
    const char* soft_choice;    // with the software model
  };
#if defined(__x86_64__)
  const Case cases[] = {
      {"no AVX", {}, {"exact", "split"}, "exact", "split"},
      {"AVX2 without FMA", {.avx2 = true}, {"exact", "split"}, "exact", "split"},
      {"FMA without AVX2", {.fma = true}, {"exact", "split"}, "exact", "split"},
      {"AVX2 with FMA", {.avx2 = true, .fma = true}, {"exact", "split", "avx2"}, "avx2", "avx2"},
      {"AVX-512 F without DQ",
       {.avx2 = true, .fma = true, .avx512f = true},
       {"exact", "split", "avx2"},
       "avx2",
       "avx2"},
      {"AVX-512 F and DQ",
       {.avx2 = true, .fma = true, .avx512f = true, .avx512dq = true},
       {"exact", "split", "avx2", "avx512"},
       "avx512",
       "avx512"},
  };
#elif defined(__aarch64__)
  const Case cases[] = {
      {"any ARM64", {}, {"exact", "split", "neon"}, "exact", "neon"},
  };
#else
  // WebAssembly, s390x: the split product's variant on two lanes, whatever is claimed.
  const Case cases[] = {
      {"no fused multiply-add here", {.avx2 = true, .fma = true}, {"exact", "split"}, "exact",
       "split"},
  };
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<UpdateKernels> usable = update_kernels_for(c.features);
    std::vector<std::string> names;
    for (const UpdateKernels& kernels : usable) {
      names.emplace_back(kernels.name);
    }
    EXPECT_EQ(names, c.usable);
    // The tests' weakened copies come from the same list: one for each fast variant.
    std::vector<std::string> weakened;
    for (const testing::WeakenedKernels& kernels : testing::weakened_kernels_for(c.features)) {
      weakened.emplace_back(kernels.name);
    }
    EXPECT_EQ(weakened, std::vector<std::string>(c.usable.begin() + 1, c.usable.end()));
    EXPECT_STREQ(choose_update_kernels(usable, false).name, c.native_choice);
    EXPECT_STREQ(choose_update_kernels(usable, true).name, c.soft_choice);
  }
}

}  // namespace
}  // namespace mixcal
