#pragma once

// Heap storage for arrays of doubles, obtained with the C allocator so that a large
// zero-filled array comes from fresh pages that are not touched until used.

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace mixcal {

struct FreeDoubles {
  void operator()(double* entries) const noexcept { std::free(entries); }
};

using DoubleStorage = std::unique_ptr<double[], FreeDoubles>;

enum class InitialValue { unspecified, zero };

// Obtains `count` doubles (1 byte when count is 0, so that the result is never null on
// success). Returns null when the request cannot be expressed in bytes or is refused.
DoubleStorage allocate_doubles(std::size_t count, InitialValue initial);

}  // namespace mixcal
