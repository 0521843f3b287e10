// The fused update kernels, written once for every instruction set: included (with no
// include guard) by update_kernels_<set>.cpp inside a namespace of that set, within a
// region compiled for it, after fused_test_body.h has been included there for the
// set's vectors and, in a namespace one_lane, for one double (one_lane_ops.h); a set
// without a fused multiply-add includes split_product_test_body.h instead. A new
// instruction set is one table of operations: those of its test's body, and
//
//   lanes               rows per vector
//   load(p), store(p, x), select(m, x, y)   x where m is set, else y
//   store_where(p, m, x, y)   select(m, x, y) stored at p
//   not_zero(x)         set for a row whose multiplier is not zero (NaN included)
//   first_not_second(m, n) = m and not n, mask_bits(m): bit j for row j
//   quotient_remainder(a, q, d)   a - q * d rounded once, for fused_update.h's quotient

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

// One step for a vector of rows of two columns held in registers. The fused result is
// taken at once for every row whose multiplier is not zero, so that the next step
// waits only for its multiply-add; the test decides, off that path, whether a row
// must be taken back to its value before the step and evaluated exactly, which a
// branch almost never taken does.
inline void update_pair_in_registers(Vec& left, Vec& right, const double* t, double u_left,
                                     double u_right, const Column& left_c, const Column& right_c) {
  const Vec tv = load(t);
  const Vec magnitude_t = abs(tv);
  const Mask nonzero_t = not_zero(tv);
  const FusedDecision l = fused_test(left, tv, magnitude_t, left_c);
  const FusedDecision r = fused_test(right, tv, magnitude_t, right_c);
  const unsigned left_rows = mask_bits(first_not_second(nonzero_t, l.decided));
  const unsigned right_rows = mask_bits(first_not_second(nonzero_t, r.decided));
  const Vec left_before = left;
  const Vec right_before = right;
  left = select(nonzero_t, l.f, left);
  right = select(nonzero_t, r.f, right);
  if ((left_rows | right_rows) != 0) {
    // Through memory, where the exact evaluation reads and writes them.
    double before[2 * lanes];
    double after[2 * lanes];
    store(before, left_before);
    store(before + lanes, right_before);
    store(after, left);
    store(after + lanes, right);
    redo_undecided_rows(before, after, t, u_left, left_rows);
    redo_undecided_rows(before + lanes, after + lanes, t, u_right, right_rows);
    left = load(after);
    right = load(after + lanes);
  }
}

// Rows [first, last) of two columns through `steps` consecutive steps: step s with
// the multipliers at t + s * t_stride and the columns' pivot-row entries u_left[s] and
// u_right[s]. Each block of rows is loaded once, taken through every step in registers
// (the multipliers of a block for all steps stay in the first-level cache), and stored
// once; the rows after the last block go step by step. Every entry sees the same
// operations in the same order as with `update_pair` once per step.
inline void update_panel_pair(double* left_column, double* right_column, const double* t,
                              std::size_t t_stride, const double* u_left, const double* u_right,
                              const bool*, std::size_t steps, std::size_t first, std::size_t last) {
  FusedUpdateColumn left_constants[max_panel_steps];
  FusedUpdateColumn right_constants[max_panel_steps];
  for (std::size_t s = 0; s < steps; ++s) {
    left_constants[s] = fused_update_column(u_left[s], fused_update_margin);
    right_constants[s] = fused_update_column(u_right[s], fused_update_margin);
  }
  // Two vectors of rows per column: four independent chains of steps in flight, each
  // entry in a register of its own.
  std::size_t i = first;
  for (; i + 2 * lanes <= last; i += 2 * lanes) {
    Vec left_0 = load(left_column + i);
    Vec left_1 = load(left_column + i + lanes);
    Vec right_0 = load(right_column + i);
    Vec right_1 = load(right_column + i + lanes);
    for (std::size_t s = 0; s < steps; ++s) {
      const Column left_c = broadcast_column(left_constants[s]);
      const Column right_c = broadcast_column(right_constants[s]);
      const double* t_s = t + s * t_stride + i;
      update_pair_in_registers(left_0, right_0, t_s, u_left[s], u_right[s], left_c, right_c);
      update_pair_in_registers(left_1, right_1, t_s + lanes, u_left[s], u_right[s], left_c,
                               right_c);
    }
    store(left_column + i, left_0);
    store(left_column + i + lanes, left_1);
    store(right_column + i, right_0);
    store(right_column + i + lanes, right_1);
  }
  if (i < last) {
    for (std::size_t s = 0; s < steps; ++s) {
      update_pair(left_column, right_column, t + s * t_stride, u_left[s], u_right[s], false, i,
                  last);
    }
  }
}

// `Margins` is FusedMargins but for the tests' weakened kernels.
template <typename Margins = FusedMargins>
inline double fused_quotient(double a, double d) {
  double result = 0;
  return try_fused_quotient(a, d, quotient_remainder, Margins::quotient, result)
             ? result
             : mixcal::quotient(a, d);
}
