// The operations of the fused tests (fused_test_body.h, split_product_test_body.h) on
// a single double: a one-lane table, through which the rows after the last full
// vector, and the tests' own lane, run the same text as the vectors. Included (with no
// include guard) inside a namespace, after cmath, cstdint and linalg/bit_pattern.h;
// a set with a fused multiply-add defines fmadd beside it with its own scalar one.

using Vec = double;
using Bits = std::uint64_t;
using Mask = bool;

inline Vec broadcast(double x) { return x; }
inline Bits broadcast_bits(std::uint64_t n) { return n; }
inline Vec add(Vec x, Vec y) { return x + y; }
inline Vec sub(Vec x, Vec y) { return x - y; }
inline Vec mul(Vec x, Vec y) { return x * y; }
inline Vec neg(Vec x) { return -x; }
inline Vec abs(Vec x) { return std::fabs(x); }
inline Bits bits_of(Vec x) { return mixcal::bits_of(x); }
inline Vec from_bits(Bits b) { return mixcal::double_of_bits(b); }
inline Bits sub_bits(Bits b, Bits c) { return b - c; }
inline Bits and_bits(Bits b, Bits c) { return b & c; }
inline Mask less(Vec x, Vec y) { return x < y; }
inline Mask greater_equal(Vec x, Vec y) { return x >= y; }
inline Mask both(Mask m, Mask n) { return m && n; }
