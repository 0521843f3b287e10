#include "console/messages/stop_reasons.h"

#include "text/quoted_excerpt.h"
#include "wording/stop_words.h"

namespace mixcal {

std::string describe_count_below_one(const ValueText& typed) {
  return "input line " + std::to_string(typed.line_number) + ": " +
         count_below_one_words(quoted_excerpt(typed.text));
}

}  // namespace mixcal
