#include "text/number_syntax.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mixcal {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_sign(char c) { return c == '+' || c == '-'; }

std::size_t skip_digits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_digit(text[pos])) {
    ++pos;
  }
  return pos;
}

// Whether the whole token follows the real grammar.
bool is_real_syntax(std::string_view token) {
  std::size_t pos = 0;
  if (pos < token.size() && is_sign(token[pos])) {
    ++pos;
  }
  const std::size_t integer_start = pos;
  pos = skip_digits(token, pos);
  std::size_t mantissa_digits = pos - integer_start;
  if (pos < token.size() && token[pos] == '.') {
    const std::size_t fraction_start = ++pos;
    pos = skip_digits(token, pos);
    mantissa_digits += pos - fraction_start;
  }
  if (mantissa_digits == 0) {
    return false;
  }
  if (pos < token.size() && std::strchr("eEdD", token[pos]) != nullptr) {
    ++pos;
    if (pos < token.size() && is_sign(token[pos])) {
      ++pos;
    }
    const std::size_t exponent_start = pos;
    pos = skip_digits(token, pos);
    if (pos == exponent_start) {
      return false;
    }
  }
  return pos == token.size();
}

}  // namespace

TokenVerdict parse_integer_token(std::string_view token, std::int32_t& value) {
  std::size_t pos = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && is_sign(token[0])) {
    ++pos;
  }
  if (pos == token.size() || skip_digits(token, pos) != token.size()) {
    return TokenVerdict::malformed;
  }
  // Accumulate the magnitude in 64 bits; past 2^31 it is out of range whatever follows.
  const std::int64_t limit = negative ? std::int64_t{2147483648} : std::int64_t{2147483647};
  std::int64_t magnitude = 0;
  for (; pos < token.size(); ++pos) {
    magnitude = magnitude * 10 + (token[pos] - '0');
    if (magnitude > limit) {
      return TokenVerdict::out_of_range;
    }
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return TokenVerdict::ok;
}

TokenVerdict parse_real_token(std::string_view token, double& value) {
  if (!is_real_syntax(token)) {
    return TokenVerdict::malformed;
  }
  std::string text(token);
  for (char& c : text) {
    if (c == 'd' || c == 'D') {
      c = 'e';
    }
  }
  // The program never changes its locale, so strtod reads '.' as the decimal point.
  const double parsed = std::strtod(text.c_str(), nullptr);
  if (std::isinf(parsed)) {
    return TokenVerdict::out_of_range;
  }
  value = parsed;
  return TokenVerdict::ok;
}

}  // namespace mixcal
