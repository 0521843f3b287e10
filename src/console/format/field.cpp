#include "console/format/field.h"

#include <cmath>
#include <cstddef>
#include <string_view>

namespace mixcal {

namespace {

__extension__ typedef unsigned __int128 uint128;  // GCC and Clang

std::string right_aligned(std::string_view text, int width) {
  const auto columns = static_cast<std::size_t>(width);
  if (text.size() > columns) {
    return std::string(columns, '*');
  }
  std::string field(columns - text.size(), ' ');
  field += text;
  return field;
}

std::string decimal_digits(uint128 value) {
  std::string reversed;
  do {
    reversed += static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  return {reversed.rbegin(), reversed.rend()};
}

uint128 power_of_ten(int exponent) {
  uint128 power = 1;
  for (int i = 0; i < exponent; ++i) {
    power *= 10;
  }
  return power;
}

// round(magnitude * 10^digits), ties away from zero, computed exactly from the binary
// value magnitude = significand * 2^binary_exponent. The caller guarantees that the
// result stays below 10^max_field_width.
uint128 scaled_and_rounded(double magnitude, int digits) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int binary_exponent = exponent - 53;
  const uint128 scaled = static_cast<uint128>(significand) * power_of_ten(digits);
  if (binary_exponent >= 0) {
    return scaled << binary_exponent;
  }
  const int shift = -binary_exponent;
  if (shift >= 127) {
    return 0;  // scaled < 2^83, so the value is far below one half
  }
  const uint128 quotient = scaled >> shift;
  const uint128 remainder = scaled & ((static_cast<uint128>(1) << shift) - 1);
  const uint128 half = static_cast<uint128>(1) << (shift - 1);
  return remainder >= half ? quotient + 1 : quotient;
}

}  // namespace

std::string format_integer_field(std::int64_t value, int width) {
  return right_aligned(std::to_string(value), width);
}

std::string format_fixed_field(double value, int width, int digits) {
  if (std::isnan(value)) {
    return right_aligned("NaN", width);
  }
  if (std::isinf(value)) {
    return right_aligned(value < 0 ? "-Inf" : "Inf", width);
  }
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  // Such a value needs more integer digits than the field has columns for them; the
  // check also keeps the exact rounding below within 128 bits.
  if (magnitude >= std::pow(10.0, width - digits)) {
    return std::string(static_cast<std::size_t>(width), '*');
  }
  const uint128 scaled = scaled_and_rounded(magnitude, digits);
  const uint128 unit = power_of_ten(digits);
  const uint128 integer_part = scaled / unit;

  std::string digits_text;
  if (integer_part != 0) {
    digits_text = decimal_digits(integer_part);
  }
  digits_text += '.';
  if (digits > 0) {
    const std::string fraction = decimal_digits(scaled % unit);
    digits_text.append(static_cast<std::size_t>(digits) - fraction.size(), '0');
    digits_text += fraction;
  }
  const std::size_t sign_columns = negative ? 1 : 0;
  const bool zero_has_room =
      integer_part == 0 && sign_columns + digits_text.size() < static_cast<std::size_t>(width);
  const std::string text =
      std::string(negative ? "-" : "") + (zero_has_room ? "0" : "") + digits_text;
  return right_aligned(text, width);
}

}  // namespace mixcal
