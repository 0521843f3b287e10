#pragma once

// Reading one value token of a free-form request. Pure functions of the token text.

#include <cstdint>
#include <string_view>

namespace mixcal {

enum class TokenVerdict { ok, malformed, out_of_range };

// An optionally signed decimal integer that fits 32 bits.
TokenVerdict parse_integer_token(std::string_view token, std::int32_t& value);

// An optionally signed decimal number with or without a decimal point, optionally
// followed by an exponent introduced by e, E, d or D: 18, 18.0, 1.8e1 and 1.8d1 are the
// same value. The result is the correctly rounded double; a magnitude too large for a
// double is out of range, one too small becomes a subnormal or zero.
TokenVerdict parse_real_token(std::string_view token, double& value);

}  // namespace mixcal
