#include "console/messages/stop_reasons.h"

#include "console/messages/quoted_excerpt.h"

namespace mixcal {

std::string describe_count_below_one(const ValueText& typed) {
  return "input line " + std::to_string(typed.line_number) +
         ": the number of components must be at least 1, found " + quoted_excerpt(typed.text);
}

}  // namespace mixcal
