#include "conversion/number_list.h"

#include <algorithm>

namespace mixcal {

std::string listed(std::span<const std::int32_t> numbers, std::size_t most) {
  const std::size_t named = std::min(numbers.size(), most);
  const std::size_t rest = numbers.size() - named;
  std::string text;
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) {
      text += i + 1 == named && rest == 0 ? " and " : ", ";
    }
    text += std::to_string(numbers[i]);
  }
  return rest == 0 ? text : text + " and " + std::to_string(rest) + " more";
}

}  // namespace mixcal
