#pragma once

// What the solve's mole ratios can be trusted for, worked out once for every reader:
// the console's notes on its table and the library's notes on its result word the same
// findings. A present component (weight ratio not 0) whose mole ratio is far below the
// solve's rounding error is checked against the direct quotient, which resolves it;
// an absent one (weight ratio 0) should come out exactly 0.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "conversion/conversion_workspace.h"

namespace mixcal {

enum class RatioDoubt {
  none,                   // confirmed, or nothing to say (absent and exactly 0, not finite)
  differs_from_quotient,  // present: the direct quotient differs by more than 2^-20 of itself
  below_rounding_level,   // present, no reliable quotient: 0 < |x| <= the rounding level
  rounding_residue,       // absent, yet not the exact 0 (with the weight's sign) it should be
};

struct RatioTrust {
  RatioDoubt doubt = RatioDoubt::none;
  // The direct quotient's mole ratio where it is reliable (within a relative 2^-30),
  // else NaN.
  double direct = 0;
  // differs_from_quotient: |x - direct|; below_rounding_level: the rounding level;
  // each rounded up to one significant digit, so that "%.0e" shows a true bound.
  // 0 otherwise.
  double error_bound = 0;
};

struct MoleRatioTrust {
  std::vector<RatioTrust> ratio;  // component i at index i - 1
  bool direct_reliable = false;
  // The size below which a mole ratio is the solve's noise: the error of closing
  // component 1 from the others' sum, with room for the solve's own.
  double rounding_level = 0;
};

// The trust in one component's mole ratio `mole_ratio`, given its normalised weight
// ratio, the direct quotient when it is reliable, and the solve's rounding level.
RatioTrust assess_mole_ratio(double mole_ratio, double weight_ratio, std::optional<double> direct,
                             double rounding_level);

// The trust in every mole ratio of a finished conversion.
MoleRatioTrust assess_mole_ratios(const ConversionWorkspace& workspace);

// `size` (positive) rounded up to one significant digit: 2e-16 for 1.04e-16, so that an
// error quoted with one digit is still a bound.
double one_digit_bound(double size);

}  // namespace mixcal
