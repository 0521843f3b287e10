#pragma once

// What a fuzz target does when an invariant breaks: says which, and aborts, so that
// libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

namespace mixcal::fuzzing {

inline void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace mixcal::fuzzing
