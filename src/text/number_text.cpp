#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mixcal {

std::string shortest_digits(double value) {
  char buffer[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value || !std::isfinite(value)) {
      break;
    }
  }
  return buffer;
}

std::string one_digit(double size) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.0e", size);
  return buffer;
}

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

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
