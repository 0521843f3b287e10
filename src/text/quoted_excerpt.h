#pragma once

// How the program quotes input in its messages.

#include <string>
#include <string_view>

namespace mixcal {

// At most 40 bytes of `text`, between double quotes, with control bytes, non-ASCII
// bytes, quotes and backslashes escaped, and "..." when cut short.
std::string quoted_excerpt(std::string_view text);

}  // namespace mixcal
