#include "chemistry/exact_decimal.h"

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
  if (digits.size() <= scale) {
    digits.insert(0, scale - digits.size() + 1, '0');
  }
  digits.insert(digits.size() - scale, ".");
  return digits;
}

}  // namespace mixcal
