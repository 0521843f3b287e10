#include "conversion/monte_carlo_draws.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace mixcal {

namespace {

// A double in [0, 1) from the generator's top 53 bits: the standard library's
// distributions differ between libraries, this does not.
double unit_interval(std::mt19937_64& generator) {
  return static_cast<double>(generator() >> 11) * 0x1p-53;
}

// Standard normal deviates, two at a time by Marsaglia's polar form of the Box-Muller
// transform, which needs no sine or cosine.
class NormalDeviates {
 public:
  explicit NormalDeviates(std::mt19937_64& generator) : generator_(generator) {}
  double next() {
    if (held_) {
      held_ = false;
      return second_;
    }
    double u = 0;
    double v = 0;
    double s = 0;
    do {
      u = 2 * unit_interval(generator_) - 1;
      v = 2 * unit_interval(generator_) - 1;
      s = u * u + v * v;
    } while (s >= 1 || s == 0);
    const double scale = std::sqrt(-2 * std::log(s) / s);
    second_ = v * scale;
    held_ = true;
    return u * scale;
  }

 private:
  std::mt19937_64& generator_;
  double second_ = 0;
  bool held_ = false;
};

}  // namespace

double quantile(std::vector<double>& values, double p) {
  const double at = static_cast<double>(values.size() - 1) * p;
  const auto below = static_cast<std::size_t>(std::floor(at));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(below),
                   values.end());
  const double lower = values[below];
  if (below + 1 >= values.size()) {
    return lower;
  }
  // The next order statistic is the least of those above.
  const double upper =
      *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(below) + 1, values.end());
  return lower + (at - static_cast<double>(below)) * (upper - lower);
}

DrawnRatios draw_ratios(const MonteCarloModel& model, std::int64_t draws, std::uint64_t seed) {
  const std::size_t n = model.components.size();
  const auto count = static_cast<std::size_t>(draws);
  std::mt19937_64 generator(seed);
  NormalDeviates normal(generator);
  std::vector<double> deviation(model.half_widths.size());
  std::vector<double> share(n);
  // Each ratio's draws, one component after another.
  std::vector<double> drawn(n * count);
  for (std::size_t d = 0; d < count; ++d) {
    for (std::size_t e = 0; e < deviation.size(); ++e) {
      deviation[e] = model.half_widths[e] > 0
                         ? model.half_widths[e] * (2 * unit_interval(generator) - 1)
                         : model.standard_deviations[e] * normal.next();
    }
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const DrawnComponent& c = model.components[i];
      double molar_mass = c.molar_mass;
      for (std::size_t k = 0; k < c.elements.size(); ++k) {
        molar_mass += c.counts[k] * deviation[c.elements[k]];
      }
      if (c.molar_mass_uncertainty > 0) {
        molar_mass += c.molar_mass_uncertainty * normal.next();
      }
      double amount = c.amount;
      if (c.amount_uncertainty > 0) {
        amount += c.amount_uncertainty * normal.next();
      }
      share[i] = model.from_moles ? amount * molar_mass : amount / molar_mass;
      total += share[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
      drawn[i * count + d] = share[i] / total;
    }
  }
  DrawnRatios result;
  result.mean.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    double sum = 0;
    for (std::size_t d = 0; d < count; ++d) {
      sum += drawn[i * count + d];
    }
    result.mean[i] = sum / static_cast<double>(count);
  }
  // Two passes: the deviations from the mean, not the raw sums of squares, which lose
  // the digits of a small spread about a large mean.
  result.covariance.assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i; j < n; ++j) {
      double sum = 0;
      for (std::size_t d = 0; d < count; ++d) {
        sum += (drawn[i * count + d] - result.mean[i]) * (drawn[j * count + d] - result.mean[j]);
      }
      result.covariance[i * n + j] = result.covariance[j * n + i] =
          sum / static_cast<double>(count - 1);
    }
  }
  result.uncertainty.resize(n);
  result.low.resize(n);
  result.high.resize(n);
  std::vector<double> values(count);
  for (std::size_t i = 0; i < n; ++i) {
    result.uncertainty[i] = std::sqrt(result.covariance[i * n + i]);
    std::copy_n(drawn.begin() + static_cast<std::ptrdiff_t>(i * count), count, values.begin());
    result.low[i] = quantile(values, 0.025);
    result.high[i] = quantile(values, 0.975);
  }
  return result;
}

}  // namespace mixcal
