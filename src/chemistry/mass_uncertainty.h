#pragma once

// Standard uncertainties of atomic weights and of the molar masses summed from them.

#include <cmath>
#include <cstddef>
#include <span>

namespace mixcal {

// The standard uncertainty of a value known only to lie within +- half_width, every
// value between as likely (a rectangular distribution): half_width / sqrt(3). Possolo et
// al. (Pure Appl. Chem. 90 (2018) 395) read the standard atomic weights' +- so.
inline double rectangular_uncertainty(double half_width) { return half_width / std::sqrt(3.0); }

// A molar mass's standard uncertainty from its elements' counts (exact) and their
// weights' standard uncertainties, each element once with its total count:
// sqrt(sum (count x u)^2).
inline double molar_mass_uncertainty(std::span<const double> counts,
                                     std::span<const double> weight_uncertainties) {
  double variance = 0;
  for (std::size_t e = 0; e < counts.size(); ++e) {
    const double part = counts[e] * weight_uncertainties[e];
    variance += part * part;
  }
  return std::sqrt(variance);
}

}  // namespace mixcal
