#pragma once

// A Monte Carlo evaluation of ratios' uncertainty (GUM Supplement 1, JCGM 101:2008):
// each draw takes every input from its distribution and converts it by the plain
// formula in double; the draws' mean, standard deviation, covariance and 95 % interval
// describe the ratios' distribution, where the first-order law of propagation may not.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mixcal {

// One component's inputs. A molar mass is `molar_mass` plus, for each element of its
// formula, count x that element's drawn deviation (shared by every formula that holds
// the element), plus a normal deviation of standard uncertainty
// `molar_mass_uncertainty` (for a molar mass given as a number). The amount is normal
// about `amount` with standard uncertainty `amount_uncertainty`; 0 takes it as exact.
struct DrawnComponent {
  double molar_mass = 0;
  double molar_mass_uncertainty = 0;
  std::vector<std::size_t> elements;  // into MonteCarloModel's half_widths
  std::vector<double> counts;         // of those elements
  double amount = 0;
  double amount_uncertainty = 0;
};

struct MonteCarloModel {
  // Each element's atomic weight is drawn from a rectangular distribution of this
  // half-width about its value, or, where that is 0, from a normal one of the standard
  // deviation beside it (a nuclide's measured mass); both 0: exact.
  std::vector<double> half_widths;
  std::vector<double> standard_deviations;
  std::vector<DrawnComponent> components;
  bool from_moles = false;  // amounts are mole ratios, and the ratios drawn weight ratios
};

// What the draws give of each ratio: n values each, `covariance` n x n row-major.
struct DrawnRatios {
  std::vector<double> mean;
  std::vector<double> uncertainty;  // the standard deviation of the draws
  std::vector<double> covariance;
  std::vector<double> low;   // the 2.5 % quantile: with `high`, the probabilistically
  std::vector<double> high;  // symmetric 95 % coverage interval
};

// `draws` (2 or more) draws from a 64-bit Mersenne Twister seeded with `seed`: the same
// seed gives the same draws wherever the platform's sqrt and log give the same doubles.
DrawnRatios draw_ratios(const MonteCarloModel& model, std::int64_t draws, std::uint64_t seed);

// The quantile `p` of `values` as NumPy's default (linear) gives it: between the order
// statistics at (size - 1) p. Reorders `values`.
double quantile(std::vector<double>& values, double p);

}  // namespace mixcal
