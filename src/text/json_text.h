#pragma once

// Text as a JSON string, for the data the program tells the web page.

#include <string>
#include <string_view>

namespace mixcal {

// What the bytes from 0x80 up of a text are: characters of those codes (U+0080 to
// U+00FF), as the page reads the program's output, one byte a character; or UTF-8,
// kept as they are.
enum class HighBytes { latin1, utf8 };

// `text` between double quotes, with quotes, backslashes and control bytes (and DEL)
// escaped, and the bytes from 0x80 up as `high` says.
std::string json_string(std::string_view text, HighBytes high = HighBytes::latin1);

}  // namespace mixcal
