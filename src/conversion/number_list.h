#pragma once

// Numbers listed in a sentence.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace mixcal {

// "2", "2 and 3", "2, 3 and 5"; beyond `most` numbers, "1, 2, 3 and 4 more".
std::string listed(std::span<const std::int32_t> numbers,
                   std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace mixcal
