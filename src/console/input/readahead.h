#pragma once

// How much more of standard input can be looked at once the dialogue is over, without
// waiting for anyone and without taking from a terminal or a pipe what the program has
// not already read.

#include <cstddef>
#include <cstdio>

namespace mixcal {

// How far past the last line read a regular file is scanned for values never read.
inline constexpr std::size_t regular_file_scan_limit = std::size_t{64} * 1024;

// For a regular file, regular_file_scan_limit; otherwise the bytes the stream has
// already read into its buffer (0 where the C library does not say).
std::size_t bytes_readable_without_waiting(std::FILE* stream);

}  // namespace mixcal
