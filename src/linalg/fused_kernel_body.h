// The fused update kernels, written once for every instruction set: included (with no
// include guard) by update_kernels_<set>.cpp inside a namespace of that set, within a
// region compiled for it, after fused_test_body.h has been included there for the
// set's vectors and, in a namespace one_lane, for one double (one_lane_ops.h with the
// set's scalar fused multiply-add). A new instruction set is one table of operations:
// those of fused_test_body.h, and
//
//   lanes               rows per vector
//   load(p), store_where(p, m, x, y)   x where m is set, else y, stored at p
//   not_zero(x)         set for a row whose multiplier is not zero (NaN included)
//   first_not_second(m, n) = m and not n, mask_bits(m): bit j for row j
//   fma1(x, y, z)       the scalar fused multiply-add

// One vector of rows: the fused results where the test decides them; returns the rows
// left to the exact evaluation (their entries untouched).
inline unsigned update_vector(double* column, Vec t, Vec magnitude_t, Mask nonzero_t,
                              const Column& c) {
  const Vec a = load(column);
  const FusedDecision result = fused_test(a, t, magnitude_t, c);
  const Mask decided = both(nonzero_t, result.decided);
  store_where(column, decided, result.f, a);
  return mask_bits(first_not_second(nonzero_t, decided));
}

// Row i after the last full vector: the same test on one lane.
inline void update_tail_row(double* column, const double* t, std::size_t i,
                            const one_lane::Column& c) {
  if (t[i] == 0.0) {
    return;
  }
  const one_lane::FusedDecision result = one_lane::fused_test(column[i], t[i], std::fabs(t[i]), c);
  column[i] = result.decided ? result.f : multiply_add(column[i], t[i], c.b);
}

// Rows whose multiplier is zero are skipped by the vectors' own mask, so the solver's
// word on whether there are any is not needed. `Margins` is FusedMargins but for the
// tests' weakened kernels.
template <typename Margins = FusedMargins>
inline void update_rows(double* column, const double* t, double u, bool, std::size_t first,
                        std::size_t last) {
  const FusedUpdateColumn constants = fused_update_column(u, Margins::update);
  const Column c = broadcast_column(constants);
  const one_lane::Column tail = one_lane::broadcast_column(constants);
  std::size_t i = first;
  for (; i + lanes <= last; i += lanes) {
    const Vec tv = load(t + i);
    const unsigned left = update_vector(column + i, tv, abs(tv), not_zero(tv), c);
    if (left != 0) {
      update_undecided_rows(column + i, t + i, u, left);
    }
  }
  for (; i < last; ++i) {
    update_tail_row(column, t, i, tail);
  }
}

// Two columns with the same multipliers, each loaded once.
inline void update_pair(double* left_column, double* right_column, const double* t, double u_left,
                        double u_right, bool, std::size_t first, std::size_t last) {
  const FusedUpdateColumn left_constants = fused_update_column(u_left, fused_update_margin);
  const FusedUpdateColumn right_constants = fused_update_column(u_right, fused_update_margin);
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
  const one_lane::Column left_tail = one_lane::broadcast_column(left_constants);
  const one_lane::Column right_tail = one_lane::broadcast_column(right_constants);
  for (; i < last; ++i) {
    update_tail_row(left_column, t, i, left_tail);
    update_tail_row(right_column, t, i, right_tail);
  }
}

// `Margins` is FusedMargins but for the tests' weakened kernels.
template <typename Margins = FusedMargins>
inline double fused_quotient(double a, double d) {
  double result = 0;
  return try_fused_quotient(a, d, fma1, Margins::quotient, result) ? result
                                                                   : mixcal::quotient(a, d);
}
