#include "conversion/rounded_shares.h"

#include "conversion/rounded_shares_body.h"

namespace mixcal {

RoundedShares rounded_shares(std::span<const Term> terms) {
  return rounded::rounded_shares_scaled<0>(terms);
}

double rounded_ratio_of_sums(std::span<const Term> top, std::span<const Term> bottom) {
  return rounded::rounded_ratio_of_sums_scaled<0>(top, bottom);
}

}  // namespace mixcal
