// The fused update's test, written once: included (with no include guard) inside a
// namespace that has defined the operations below, on its own vector types
// (update_kernels_<set>.cpp) or on one double (one_lane_ops.h), after fused_update.h.
// The bound it keeps, and why each line is there, is the budget in fused_update.h.
//
//   Vec, Bits, Mask     a vector of doubles, of their bit patterns, of row flags
//   broadcast(x), broadcast_bits(n)
//   fmadd(x, y, z) = x * y + z rounded once; add, sub, mul, neg, abs
//   bits_of(v), from_bits(b), sub_bits(b, c), and_bits(b, c)
//   less(x, y), greater_equal(x, y)   ordered compares: false for NaN
//   both(m, n)

// What the test needs of b, in every lane.
struct Column {
  Vec b;
  Vec magnitude_b;
  Vec scaled_b;
};

inline Column broadcast_column(const FusedUpdateColumn& c) {
  return {broadcast(c.b), broadcast(c.magnitude_b), broadcast(c.scaled_b)};
}

// r = V - f, with V = a + t * b exactly and f = RN53(V): within the budget's bound.
inline Vec fused_residual(Vec a, Vec t, Vec b, Vec f) {
  // d + er = a - f exactly (TwoSum)
  const Vec minus_f = neg(f);
  const Vec d = add(a, minus_f);
  const Vec d_minus_a = sub(d, a);
  const Vec a_part = sub(d, d_minus_a);
  const Vec er = add(sub(a, a_part), sub(minus_f, d_minus_a));
  // t * b + d = (V - f) - er, rounded once, then er added back
  return add(fmadd(t, b, d), er);
}

struct FusedDecision {
  Vec f;         // RN53(a + t * b)
  Mask decided;  // f is the 64-bit evaluation's result
};

inline FusedDecision fused_test(Vec a, Vec t, Vec magnitude_t, const Column& c) {
  const Vec f = fmadd(t, c.b, a);
  const Vec r = fused_residual(a, t, c.b, f);
  // |V - f| and what the 64-bit evaluation's roundings may add, rounded once
  const Vec lhs = fmadd(magnitude_t, c.scaled_b, abs(r));
  // hb from f's bits minus one: a power of two f takes the smaller gap below it
  const Bits hb_bits = and_bits(sub_bits(bits_of(f), broadcast_bits(1)),
                                broadcast_bits(fused_detail::exponent_mask));
  // hb * C by the exponent; below hb = 2^-969 not a positive number, and the ordered
  // compare fails
  const Vec rhs = from_bits(sub_bits(hb_bits, broadcast_bits(fused_detail::hb_to_rhs)));
  return {f, both(less(lhs, rhs), greater_equal(mul(magnitude_t, c.magnitude_b),
                                                broadcast(fused_update_least_product)))};
}
