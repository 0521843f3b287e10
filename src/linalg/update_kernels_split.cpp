// The update kernel for targets without a fused multiply-add: 2 rows at a time on the
// compiler's generic vectors of two doubles, which become WebAssembly SIMD (built with
// -msimd128 there), SSE2 on x86-64 and pairs of scalar operations where the target
// has no such vectors. The test takes the exact product from halves of the factors
// (split_product_test_body.h); the body is fused_kernel_body.h over the table below.
// Every target builds it, so the machines that run the tests natively check it too.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "linalg/bit_pattern.h"
#include "linalg/update_kernels_isa.h"

namespace mixcal::split {
namespace {

// Casts between these types keep the bits; lanes are laid out as in an array.
typedef double Vec __attribute__((vector_size(16)));
typedef std::uint64_t Bits __attribute__((vector_size(16)));
typedef std::int64_t Mask __attribute__((vector_size(16)));  // all ones where set
constexpr std::size_t lanes = 2;

inline Vec load(const double* p) {
  Vec x;
  std::memcpy(&x, p, sizeof x);
  return x;
}
inline void store(double* p, Vec x) { std::memcpy(p, &x, sizeof x); }
inline Vec select(Mask m, Vec x, Vec y) { return (Vec)((m & (Mask)x) | (~m & (Mask)y)); }
inline void store_where(double* p, Mask m, Vec x, Vec y) { store(p, select(m, x, y)); }
inline Vec broadcast(double x) { return Vec{x, x}; }
inline Bits broadcast_bits(std::uint64_t n) { return Bits{n, n}; }
inline Vec add(Vec x, Vec y) { return x + y; }
inline Vec sub(Vec x, Vec y) { return x - y; }
inline Vec mul(Vec x, Vec y) { return x * y; }
inline Bits bits_of(Vec x) { return (Bits)x; }
inline Vec from_bits(Bits b) { return (Vec)b; }
inline Vec abs(Vec x) { return from_bits(bits_of(x) & broadcast_bits(0x7fffffffffffffff)); }
inline Bits sub_bits(Bits b, Bits c) { return b - c; }
inline Bits and_bits(Bits b, Bits c) { return b & c; }
inline Mask less(Vec x, Vec y) { return (Mask)(x < y); }
inline Mask greater_equal(Vec x, Vec y) { return (Mask)(x >= y); }
inline Mask not_zero(Vec x) { return (Mask)(x != broadcast(0.0)); }  // NaN included
inline Mask both(Mask m, Mask n) { return m & n; }
inline Mask first_not_second(Mask m, Mask n) { return m & ~n; }
inline unsigned mask_bits(Mask m) { return static_cast<unsigned>((m[0] & 1) | ((m[1] & 1) << 1)); }

// The order of these inclusions is the order of definition.
// clang-format off
namespace one_lane {
#include "linalg/one_lane_ops.h"
#include "linalg/split_product_test_body.h"
}  // namespace one_lane

#include "linalg/split_product_test_body.h"
// clang-format on

// a - q * d rounded once, for the quotient's operands only: p = RN(q * d) lies within
// a factor two of a, so a - p is exact, and the remainder is a double (fused_update.h).
inline double quotient_remainder(double a, double q, double d) {
  const double p = q * d;
  return (a - p) - one_lane::product_error(one_lane::split(q), one_lane::split(d), p);
}

// clang-format off
#include "linalg/fused_kernel_body.h"
// clang-format on

}  // namespace
}  // namespace mixcal::split

namespace mixcal {

UpdateKernels split_update_kernels() {
  // Beside the x87 loop it was not measured faster; it is the variant of builds whose
  // exact backend is the software model and that have no fused one.
  return {"split",
          split::update_rows<>,
          split::update_pair,
          split::update_panel_pair,
          split::fused_quotient<>,
          false,
          false};
}

WeakenedKernels split_weakened_kernels() {
  return {"split", split::update_rows<WeakenedMargins>, split::fused_quotient<WeakenedMargins>};
}

}  // namespace mixcal
