#pragma once

// 2^k as a double, exactly, at compile time: the scales of the rounding tests' bounds.

namespace mixcal {

constexpr double power_of_two(int k) {
  double value = 1;
  for (; k > 0; --k) {
    value *= 2;
  }
  for (; k < 0; ++k) {
    value /= 2;
  }
  return value;
}

}  // namespace mixcal
