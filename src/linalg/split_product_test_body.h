// The fused update's test for instruction sets without a fused multiply-add
// (WebAssembly's among them), written once like fused_test_body.h and included the same
// way in its place: the product t * b is taken exactly as a rounded product and its
// error, by splitting each factor into halves (Dekker), and the sums as rounded sums
// and their errors (TwoSum). The bound it keeps is the second budget in
// fused_update.h. It needs the operations of fused_test_body.h but fmadd and neg.

// x = high + low exactly, each with at most 26 significant bits, for |x| below 2^996;
// above that the scaled x overflows and high is NaN, which fails the test.
struct Halves {
  Vec high;
  Vec low;
};

inline Halves split(Vec x) {
  const Vec scaled = mul(x, broadcast(split_product_factor));
  const Vec high = sub(scaled, sub(scaled, x));
  return {high, sub(x, high)};
}

// x * y - p exactly, p being RN(x * y), where the halves' products neither underflow nor
// overflow: each is a product of two 26-bit numbers.
inline Vec product_error(const Halves& x, const Halves& y, Vec p) {
  return add(add(add(sub(mul(x.high, y.high), p), mul(x.high, y.low)), mul(x.low, y.high)),
             mul(x.low, y.low));
}

// What the test needs of b, in every lane.
struct Column {
  Vec b;
  Halves b_halves;
  Vec magnitude_b;
  Vec scaled_b;
};

inline Column broadcast_column(const FusedUpdateColumn& c) {
  return {broadcast(c.b), split(broadcast(c.b)), broadcast(c.magnitude_b), broadcast(c.scaled_b)};
}

struct FusedDecision {
  Vec f;         // a + t * b rounded to double, RN53 of it wherever the test passes
  Mask decided;  // f is the 64-bit evaluation's result
};

// x + y = sum + error exactly (TwoSum), whatever their order of size.
struct ExactSum {
  Vec sum;
  Vec error;
};

inline ExactSum exact_sum(Vec x, Vec y) {
  const Vec sum = add(x, y);
  const Vec y_part = sub(sum, x);
  const Vec x_part = sub(sum, y_part);
  return {sum, add(sub(x, x_part), sub(y, y_part))};
}

inline FusedDecision fused_test(Vec a, Vec t, Vec magnitude_t, const Column& c) {
  // V = a + t * b = s.sum + s.error + p_error exactly
  const Vec p = mul(t, c.b);
  const Vec p_error = product_error(split(t), c.b_halves, p);
  const ExactSum s = exact_sum(a, p);
  // The sum's tail w, rounded once, folded into f: V - f = f_parts.error + (the tail's
  // rounding, at most 2^-53 |w| + 2^-1075)
  const Vec w = add(s.error, p_error);
  const ExactSum f_parts = exact_sum(s.sum, w);
  const Vec f = f_parts.sum;
  // |V - f| and what the 64-bit evaluation's roundings may add
  const Vec residual_bound = add(abs(f_parts.error), mul(abs(w), broadcast(0x1p-52)));
  const Vec lhs = add(mul(magnitude_t, c.scaled_b), residual_bound);
  // hb and hb * C from f's bits, as in fused_test_body.h
  const Bits hb_bits = and_bits(sub_bits(bits_of(f), broadcast_bits(1)),
                                broadcast_bits(fused_detail::exponent_mask));
  const Vec rhs = from_bits(sub_bits(hb_bits, broadcast_bits(fused_detail::hb_to_rhs)));
  // f = 0 (hb = +inf) only where V = 0, as with the FMA (see fused_update.h)
  return {f, both(less(lhs, rhs), greater_equal(mul(magnitude_t, c.magnitude_b),
                                                broadcast(fused_update_least_product)))};
}
