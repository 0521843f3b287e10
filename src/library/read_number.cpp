// A number by the console's grammar, for front ends that take numbers as text.

#include <string>

#include "mixcal/mixcal.h"
#include "text/number_syntax.h"
#include "text/quoted_excerpt.h"

namespace mixcal {

NumberReading read_number(std::string_view text) {
  NumberReading reading;
  switch (parse_real_token(text, reading.value)) {
    case TokenVerdict::ok:
      reading.verdict = NumberReading::Verdict::ok;
      break;
    case TokenVerdict::malformed:
      reading.verdict = NumberReading::Verdict::not_a_number;
      reading.error = quoted_excerpt(text) + " is not a number";
      break;
    case TokenVerdict::out_of_range:
      reading.verdict = NumberReading::Verdict::out_of_range;
      reading.error = quoted_excerpt(text) + " is out of range";
      break;
  }
  return reading;
}

}  // namespace mixcal
