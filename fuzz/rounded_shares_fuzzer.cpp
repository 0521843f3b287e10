// The correctly rounded shares of up to 12 quotient, product or plain terms with
// arbitrary finite doubles (the molar masses of the quotients not zero): every share the
// fast path keeps must be the exact path's double, bit for bit, and so must the ratio
// of two sums. Nothing may crash or trip a sanitizer.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "conversion/rounded_shares.h"
#include "exact/exact_sum.h"
#include "fuzz_check.h"

namespace {

using mixcal::fuzzing::check;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::size_t n = 1 + data[0] % 12;
  const auto form = static_cast<mixcal::TermForm>(data[1] % 3);
  std::vector<double> values(2 * n, 1.0);
  std::memcpy(values.data(), data + 2, std::min(size - 2, values.size() * sizeof(double)));
  std::vector<mixcal::Term> terms;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = values[2 * i];
    const double b = values[2 * i + 1];
    if (!std::isfinite(a) || !std::isfinite(b) || (form == mixcal::TermForm::quotient && b == 0)) {
      return 0;
    }
    terms.push_back({form, a, b});
  }
  const mixcal::RoundedShares shares = mixcal::rounded_shares(terms);
  const mixcal::ExactRational total = mixcal::exact_sum(terms);
  check(shares.sum_is_zero == mixcal::is_zero(total.numerator), "a zero sum is told as such");
  if (!shares.sum_is_zero) {
    for (std::size_t i = 0; i < n; ++i) {
      check(
          same_bits(shares.share[i], mixcal::nearest_quotient(mixcal::exact_term(terms[i]), total)),
          "each share is the exact path's double");
    }
    const std::vector<mixcal::Term> top(terms.begin(), terms.begin() + static_cast<long>(n / 2));
    const double ratio = mixcal::rounded_ratio_of_sums(top, terms);
    const double exact = mixcal::nearest_quotient(mixcal::exact_sum(top), total);
    check(same_bits(ratio, exact == 0 ? 0.0 : exact), "a ratio of sums is the exact path's double");
  }
  return 0;
}
