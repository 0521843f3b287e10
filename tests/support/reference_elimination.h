#pragma once

#include <cstdint>

namespace mixcal::testing {

// The textbook elimination, step by step over whole rows exactly as the algorithm is
// stated, kept as the reference the fast solver must match bit for bit. Same contract
// as eliminate_and_substitute: a (n x n, column-major) and x are transformed in place;
// returns 0 or the 1-based step of a zero pivot.
std::int32_t reference_eliminate_and_substitute(double* a, double* x, std::int32_t n);

}  // namespace mixcal::testing
