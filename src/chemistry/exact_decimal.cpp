#include "chemistry/exact_decimal.h"

#include <algorithm>
#include <cstdlib>

namespace mixcal {

namespace {

ExactDecimal trimmed(ExactDecimal value) {
  while (value.scale > 0 && value.mantissa % 10 == 0) {
    value.mantissa /= 10;
    --value.scale;
  }
  return value;
}

// value x 10^places, or empty on overflow.
std::optional<std::uint64_t> scaled_up(std::uint64_t value, std::int32_t places) {
  for (std::int32_t i = 0; i < places; ++i) {
    if (!append_digit(value, 0)) {
      return std::nullopt;
    }
  }
  return value;
}

}  // namespace

bool append_digit(std::uint64_t& mantissa, unsigned digit) {
  return !__builtin_mul_overflow(mantissa, std::uint64_t{10}, &mantissa) &&
         !__builtin_add_overflow(mantissa, std::uint64_t{digit}, &mantissa);
}

std::optional<ExactDecimal> times(ExactDecimal a, ExactDecimal b) {
  ExactDecimal product;
  if (__builtin_mul_overflow(a.mantissa, b.mantissa, &product.mantissa)) {
    return std::nullopt;
  }
  product.scale = a.scale + b.scale;
  return trimmed(product);
}

std::optional<ExactDecimal> plus(ExactDecimal a, ExactDecimal b) {
  if (a.scale < b.scale) {
    std::swap(a, b);
  }
  const std::optional<std::uint64_t> b_mantissa = scaled_up(b.mantissa, a.scale - b.scale);
  ExactDecimal sum{0, a.scale};
  if (!b_mantissa || __builtin_add_overflow(a.mantissa, *b_mantissa, &sum.mantissa)) {
    return std::nullopt;
  }
  return trimmed(sum);
}

std::optional<double> nearest_double_less(ExactDecimal a, std::int64_t k, ExactDecimal b,
                                          ExactDecimal c) {
  __extension__ using Wide = unsigned __int128;
  // k b c at scale b.scale + c.scale, and a at the larger of that and a's scale.
  const std::int32_t scale = std::max(a.scale, b.scale + c.scale);
  const auto scaled = [](Wide value, std::int32_t places) -> std::optional<Wide> {
    for (std::int32_t i = 0; i < places; ++i) {
      if (__builtin_mul_overflow(value, Wide{10}, &value)) {
        return std::nullopt;
      }
    }
    return value;
  };
  Wide product = 0;
  const Wide magnitude = k < 0 ? Wide{0} - static_cast<Wide>(k) : static_cast<Wide>(k);
  if (__builtin_mul_overflow(Wide{b.mantissa}, Wide{c.mantissa}, &product) ||
      __builtin_mul_overflow(product, magnitude, &product)) {
    return std::nullopt;
  }
  const std::optional<Wide> taken = scaled(product, scale - b.scale - c.scale);
  const std::optional<Wide> from = scaled(Wide{a.mantissa}, scale - a.scale);
  if (!taken || !from) {
    return std::nullopt;
  }
  Wide result = 0;
  if (k < 0 ? __builtin_add_overflow(*from, *taken, &result)
            : __builtin_sub_overflow(*from, *taken, &result)) {
    return std::nullopt;
  }
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(result % 10)));
    result /= 10;
  } while (result != 0);
  const std::string text = digits + "e-" + std::to_string(scale);
  return std::strtod(text.c_str(), nullptr);
}

double nearest_double(ExactDecimal value) {
  // strtod rounds a decimal string correctly; the program never changes its locale.
  const std::string text = std::to_string(value.mantissa) + "e-" + std::to_string(value.scale);
  return std::strtod(text.c_str(), nullptr);
}

std::string decimal_text(ExactDecimal value) {
  std::string digits = std::to_string(value.mantissa);
  if (value.scale == 0) {
    return digits;
  }
  const auto scale = static_cast<std::size_t>(value.scale);
  // Built front to back (GCC 12 warns, wrongly, of overlapping copies in an insert).
  std::string text(digits.size() <= scale ? scale - digits.size() + 1 : 0, '0');
  text += digits;
  const std::size_t point = text.size() - scale;
  return text.substr(0, point) + "." + text.substr(point);
}

}  // namespace mixcal
