#pragma once

// Text as a JSON string, for the data the program tells the web page.

#include <string>
#include <string_view>

namespace mixcal {

// `text` between double quotes, with quotes, backslashes and control bytes escaped, and
// each byte from 0x80 up as the character of that code (U+0080 to U+00FF), as the page
// reads the program's output: one byte a character.
std::string json_string(std::string_view text);

}  // namespace mixcal
