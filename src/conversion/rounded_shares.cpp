/*
 * Binds the rounding templates to an error-bound scale of 2^0 and exposes them as ordinary
 * functions, so callers need not include the template bodies.
 */
#include "conversion/rounded_shares.h"

#include "conversion/rounded_shares_body.h"

namespace mixcal {

RoundedShares rounded_shares(std::span<const Term> terms) {
  return rounded::rounded_shares_scaled<0>(terms);
}

bool rounded_shares_into(std::span<const Term> terms, std::span<double> share,
                         SharesScratch& scratch) {
  return rounded::rounded_shares_into<0>(terms, share, scratch);
}

double rounded_ratio_of_sums(std::span<const Term> top, std::span<const Term> bottom) {
  return rounded::rounded_ratio_of_sums_scaled<0>(top, bottom);
}

// Both totals must come from these same spans: where their bounds do not decide the rounding, the
// terms are summed again exactly.
double rounded_ratio_of_sums(std::span<const Term> top,
                             const std::optional<rounded::Approx>& top_total,
                             std::span<const Term> bottom,
                             const std::optional<rounded::Approx>& bottom_total) {
  return rounded::rounded_ratio_of_totals_scaled<0>(top, top_total, bottom, bottom_total);
}

}  // namespace mixcal
