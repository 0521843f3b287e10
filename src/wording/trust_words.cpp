#include "wording/trust_words.h"

#include "text/number_text.h"

namespace mixcal {

std::string ratio_doubt_words(const RatioTrust& trust) {
  switch (trust.doubt) {
    case RatioDoubt::none:
      break;
    case RatioDoubt::differs_from_quotient:
      return "the solve computes it only to within " + one_digit(trust.error_bound);
    case RatioDoubt::below_rounding_level:
      return "below the solve's rounding error of about " + one_digit(trust.error_bound);
    case RatioDoubt::rounding_residue:
      return "a rounding residue: with a weight ratio of 0 it is exactly 0";
  }
  return {};
}

}  // namespace mixcal
