#pragma once

// Address-space limits, for tests of memory that is refused.

#include <cstdint>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "sanitizers.h"

namespace mixcal::testing {

// Why a limit set by the test process would not hold here, or nullptr when it would.
inline const char* address_space_limit_unavailable() {
#ifdef _WIN32
  return "Windows has no per-process address-space limit";
#else
  if (MIXCAL_UNDER_ASAN) {
    return "an address-space limit conflicts with AddressSanitizer's shadow memory";
  }
  if (MIXCAL_TESTS_EMULATED) {
    return "qemu-user does not apply an address-space limit set by the program it runs";
  }
  return nullptr;
#endif
}

inline void limit_address_space(std::uint64_t bytes) {
#ifndef _WIN32
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(RLIMIT_AS, &limit);
#else
  static_cast<void>(bytes);
#endif
}

}  // namespace mixcal::testing
