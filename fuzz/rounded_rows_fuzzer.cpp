// The rows' fast path on up to four rows of up to 8 arbitrary doubles over arbitrary
// molar masses, by every instruction set this CPU runs: each row it keeps must hold the
// exact path's doubles, bit for bit (mole ratios, weight ratios, mean molar mass), and
// it must keep no row with a weight negative, not finite or out of its range, or all
// zero. Nothing may crash or trip a sanitizer.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "conversion/rounded_rows.h"
#include "exact/exact_sum.h"
#include "fuzz_check.h"

namespace {

using mixcal::fuzzing::check;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double nearest(const std::vector<mixcal::Term>& top, const std::vector<mixcal::Term>& bottom) {
  return mixcal::nearest_quotient(mixcal::exact_sum(top), mixcal::exact_sum(bottom));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const std::size_t n = 1 + data[0] % 8;
  const std::size_t rows = 1 + (data[0] >> 3) % mixcal::rows_per_block;
  std::vector<double> values(n + rows * n, 1.0);
  std::memcpy(values.data(), data + 1, std::min(size - 1, values.size() * sizeof(double)));
  const std::vector<double> masses(values.begin(), values.begin() + static_cast<long>(n));
  const std::vector<double> weights(values.begin() + static_cast<long>(n), values.end());
  mixcal::RowsScratch scratch;
  if (!mixcal::prepare_rounded_rows(masses, scratch)) {
    return 0;
  }
  for (const mixcal::RowsVariant& variant : mixcal::rounded_rows_variants()) {
    std::vector<double> mole(rows * n);
    std::vector<double> weight(rows * n);
    std::vector<double> mean(rows);
    const unsigned decided =
        variant.convert(weights.data(), rows, mole.data(), weight.data(), mean.data(), scratch);
    check(decided >> rows == 0, "no row beyond the block is kept");
    for (std::size_t r = 0; r < rows; ++r) {
      if ((decided >> r & 1U) == 0) {
        continue;
      }
      std::vector<mixcal::Term> quotients;
      std::vector<mixcal::Term> plain;
      bool any = false;
      for (std::size_t i = 0; i < n; ++i) {
        const double w = weights[r * n + i];
        check(w == 0 || (w >= 0x1p-300 && w <= 0x1p300), "a kept row's weights are in range");
        any = any || w != 0;
        quotients.push_back({mixcal::TermForm::quotient, w, masses[i]});
        plain.push_back({mixcal::TermForm::plain, w, 1});
      }
      check(any, "a row of zeros is not kept");
      for (std::size_t i = 0; i < n; ++i) {
        check(same_bits(mole[r * n + i], nearest({quotients[i]}, quotients)),
              "each mole ratio is the exact path's double");
        check(same_bits(weight[r * n + i], nearest({plain[i]}, plain)),
              "each weight ratio is the exact path's double");
      }
      check(same_bits(mean[r], nearest(plain, quotients)), "the mean is the exact path's double");
    }
  }
  return 0;
}
