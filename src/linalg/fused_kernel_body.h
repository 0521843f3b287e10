// The fused update kernels, written once for every instruction set: included (with no
// include guard) by update_kernels_<set>.cpp inside a namespace of that set, within a
// region compiled for it, after that namespace has defined the operations below on its
// own vector types. A new instruction set is one table of these operations.
//
//   Vec, Bits, Mask     a vector of doubles, of their bit patterns, of row flags
//   lanes               rows per vector
//   load(p), store_where(p, m, x, y)   x where m is set, else y, stored at p
//   broadcast(x), broadcast_bits(n)
//   fmadd(x, y, z) = x * y + z rounded once; add, sub, mul, neg, abs
//   bits_of(v), from_bits(b), sub_bits(b, c), and_bits(b, c)
//   less(x, y), greater_equal(x, y), not_zero(x)   ordered compares: false for NaN,
//                                                  but not_zero(NaN) is set
//   both(m, n), first_not_second(m, n) = m and not n, mask_bits(m): bit j for row j
//   fma1(x, y, z)       the scalar fused multiply-add
//
// The test itself, and the bound it keeps, are those of try_fused_update
// (fused_update.h), line for line.

struct Column {
  Vec b;
  Vec magnitude_b;
  Vec scaled_b;
};

inline Column broadcast_column(const FusedUpdateColumn& c) {
  return {broadcast(c.b), broadcast(c.magnitude_b), broadcast(c.scaled_b)};
}

// One vector of rows: the fused results where the test decides them; returns the rows
// left to the exact evaluation (their entries untouched).
inline unsigned update_vector(double* column, Vec t, Vec magnitude_t, Mask nonzero_t,
                              const Column& c) {
  const Vec a = load(column);
  const Vec f = fmadd(t, c.b, a);  // RN53(V)
  // d + er = a - f exactly (TwoSum)
  const Vec minus_f = neg(f);
  const Vec d = add(a, minus_f);
  const Vec d_minus_a = sub(d, a);
  const Vec a_part = sub(d, d_minus_a);
  const Vec er = add(sub(a, a_part), sub(minus_f, d_minus_a));
  // r = V - f, to within the budget of fused_update.h
  const Vec r = add(fmadd(t, c.b, d), er);
  const Vec lhs = fmadd(magnitude_t, c.scaled_b, abs(r));
  // hb from f's bits minus one: a power of two f takes the smaller gap below it
  const Bits hb_bits = and_bits(sub_bits(bits_of(f), broadcast_bits(1)),
                                broadcast_bits(fused_detail::exponent_mask));
  // hb * C by the exponent; negative below hb = 2^-969, where the test fails
  const Vec rhs = from_bits(sub_bits(hb_bits, broadcast_bits(fused_detail::hb_to_rhs)));
  const Mask decided =
      both(both(nonzero_t, less(lhs, rhs)),
           greater_equal(mul(magnitude_t, c.magnitude_b), broadcast(fused_update_least_product)));
  store_where(column, decided, f, a);
  return mask_bits(first_not_second(nonzero_t, decided));
}

// Rows whose multiplier is zero are skipped by the vectors' own mask, so the solver's
// word on whether there are any is not needed.
inline void update_rows(double* column, const double* t, double u, bool, std::size_t first,
                        std::size_t last, double margin) {
  const FusedUpdateColumn constants = fused_update_column(u, margin);
  const Column c = broadcast_column(constants);
  std::size_t i = first;
  for (; i + lanes <= last; i += lanes) {
    const Vec tv = load(t + i);
    const unsigned left = update_vector(column + i, tv, abs(tv), not_zero(tv), c);
    if (left != 0) {
      update_undecided_rows(column + i, t + i, u, left);
    }
  }
  for (; i < last; ++i) {
    update_remaining_row(column, t, i, constants, fma1);
  }
}

// Two columns with the same multipliers, each loaded once.
inline void update_pair(double* left_column, double* right_column, const double* t,
                        double u_left, double u_right, bool, std::size_t first,
                        std::size_t last, double margin) {
  const FusedUpdateColumn left_constants = fused_update_column(u_left, margin);
  const FusedUpdateColumn right_constants = fused_update_column(u_right, margin);
  const Column left_c = broadcast_column(left_constants);
  const Column right_c = broadcast_column(right_constants);
  std::size_t i = first;
  for (; i + lanes <= last; i += lanes) {
    const Vec tv = load(t + i);
    const Vec magnitude_t = abs(tv);
    const Mask nonzero_t = not_zero(tv);
    const unsigned left = update_vector(left_column + i, tv, magnitude_t, nonzero_t, left_c);
    const unsigned right = update_vector(right_column + i, tv, magnitude_t, nonzero_t, right_c);
    if ((left | right) != 0) {
      update_undecided_rows(left_column + i, t + i, u_left, left);
      update_undecided_rows(right_column + i, t + i, u_right, right);
    }
  }
  for (; i < last; ++i) {
    update_remaining_row(left_column, t, i, left_constants, fma1);
    update_remaining_row(right_column, t, i, right_constants, fma1);
  }
}

inline double fused_quotient(double a, double d, double margin) {
  double result = 0;
  return try_fused_quotient(a, d, fma1, margin, result) ? result : mixcal::quotient(a, d);
}
