#pragma once

// How much of a randomised test's sample to run. Emulated targets run a fraction
// (MIXCAL_TEST_SCALE=0.05, say); the tests print how many cases they ran.

#include <algorithm>
#include <cstdlib>

namespace mixcal::testing {

inline double test_scale() {
  const char* given = std::getenv("MIXCAL_TEST_SCALE");
  if (given == nullptr || *given == '\0') {
    return 1.0;
  }
  return std::clamp(std::strtod(given, nullptr), 0.0001, 1.0);
}

// `full` scaled, at least `least`.
inline long scaled_count(long full, long least) {
  return std::max(least, static_cast<long>(static_cast<double>(full) * test_scale()));
}

}  // namespace mixcal::testing
