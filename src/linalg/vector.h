/*
 * Maps indices 1 to size onto storage elements 0 to size - 1; keeping an index in that range is
 * the caller's part.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "linalg/double_storage.h"

namespace mixcal {

// A sequence of doubles indexed from 1.
struct Vector {
  DoubleStorage storage;
  std::int32_t size = 0;

  double& operator()(std::int32_t index) { return storage[static_cast<std::size_t>(index - 1)]; }
  const double& operator()(std::int32_t index) const {
    return storage[static_cast<std::size_t>(index - 1)];
  }
};

}  // namespace mixcal
