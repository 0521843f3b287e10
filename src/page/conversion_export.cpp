// The conversion for the web page's calculator: the library's correctly rounded
// weight_to_mole and mole_to_weight called from the page's script on arrays in the
// module's memory, so that the page's numbers reach it as doubles and come back as
// doubles, with no text between. Compiled into the WebAssembly program only.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "mixcal/mixcal.h"

// Converts n components' amounts: mass ones (weight ratios, in any unit) to mole
// ratios when `from_moles` is 0, amounts of substance (mole ratios) to weight ratios
// otherwise. Writes the mole ratios to out[0..n), the weight ratios to out[n..2n) and
// the mean molar mass to out[2n], each normalised and correctly rounded. Returns the
// library's Failure as a number, 0 when converted (out is then complete).
extern "C" EMSCRIPTEN_KEEPALIVE int mixcal_convert(int from_moles, int n, const double* molar_masses,
                                                   const double* amounts, double* out) {
  if (n < 1) return static_cast<int>(mixcal::Failure::no_components);
  const auto count = static_cast<std::size_t>(n);
  const std::span<const double> masses(molar_masses, count);
  const std::span<const double> given(amounts, count);
  const mixcal::Conversion result =
      from_moles != 0 ? mixcal::mole_to_weight(masses, given) : mixcal::weight_to_mole(masses, given);
  if (!result.ok()) return static_cast<int>(result.failure);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = result.mole_ratio[i];
    out[count + i] = result.weight_ratio[i];
  }
  out[2 * count] = result.mean_molar_mass;
  return 0;
}

// The standard uncertainties of the ratios mixcal_convert gives, by the first-order law
// of propagation: out[0..n) the mole ratios', out[n..2n) the weight ratios', from the
// molar masses' covariance (n x n, row-major) and the amounts' standard uncertainties
// (n values, independent; null for exact amounts). The ratios that are the amounts
// normalised (weight ratios from masses, mole ratios from moles) depend on the amounts
// alone. Returns the library's Failure as a number, 0 when computed.
extern "C" EMSCRIPTEN_KEEPALIVE int mixcal_convert_uncertainty(int from_moles, int n,
                                                               const double* molar_masses,
                                                               const double* amounts,
                                                               const double* molar_mass_covariance,
                                                               const double* amount_uncertainty,
                                                               double* out) {
  if (n < 1) return static_cast<int>(mixcal::Failure::no_components);
  const auto count = static_cast<std::size_t>(n);
  const std::span<const double> masses(molar_masses, count);
  const std::span<const double> given(amounts, count);
  std::vector<double> amount_covariance;
  if (amount_uncertainty != nullptr) {
    amount_covariance.assign(count * count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
      amount_covariance[i * count + i] = amount_uncertainty[i] * amount_uncertainty[i];
    }
  }
  const std::span<const double> mass_covariance(molar_mass_covariance, count * count);
  // The converted ratios carry both; the normalised amounts are the conversion with
  // every molar mass 1 and exact.
  const std::vector<double> ones(count, 1.0);
  const std::vector<double> exact(count * count, 0.0);
  const mixcal::RatioUncertainty converted =
      from_moles != 0 ? mixcal::mole_to_weight_uncertainty(masses, given, mass_covariance, amount_covariance)
                      : mixcal::weight_to_mole_uncertainty(masses, given, mass_covariance, amount_covariance);
  const mixcal::RatioUncertainty normalised =
      mixcal::mole_to_weight_uncertainty(ones, given, exact, amount_covariance);
  if (!converted.ok()) return static_cast<int>(converted.failure);
  if (!normalised.ok()) return static_cast<int>(normalised.failure);
  const std::vector<double>& mole = from_moles != 0 ? normalised.uncertainty : converted.uncertainty;
  const std::vector<double>& weight = from_moles != 0 ? converted.uncertainty : normalised.uncertainty;
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = mole[i];
    out[count + i] = weight[i];
  }
  return 0;
}

// The covariance of the molar masses of `n` formulas, given as one text of n lines (an
// empty line for a molar mass given as a number, which has none), into out[0..n*n),
// row-major. Returns 0, or 1 where a formula cannot be read or the lines are not n.
extern "C" EMSCRIPTEN_KEEPALIVE int mixcal_formula_covariance(const char* lines, int n, double* out) {
  const auto count = static_cast<std::size_t>(n);
  std::vector<std::string_view> formulas;
  std::vector<std::size_t> where;
  std::string_view rest(lines);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (!line.empty()) {
      formulas.push_back(line);
      where.push_back(i);
    }
    if (end == std::string_view::npos) {
      if (i + 1 != count) return 1;
      break;
    }
    rest.remove_prefix(end + 1);
  }
  const mixcal::MolarMassCovariance read = mixcal::molar_mass_covariance(formulas);
  if (!read.ok()) return 1;
  for (std::size_t k = 0; k < count * count; ++k) out[k] = 0.0;
  for (std::size_t a = 0; a < where.size(); ++a) {
    for (std::size_t b = 0; b < where.size(); ++b) {
      out[where[a] * count + where[b]] = read.covariance[a * where.size() + b];
    }
  }
  return 0;
}

// The ratios' distribution by a Monte Carlo evaluation of `draws` draws seeded with
// `seed`: n components, each a formula (a line of `lines`; an empty line for a molar
// mass given as a number, with its standard uncertainty in molar_mass_uncertainty) and
// an amount with its standard uncertainty (amount_uncertainty). Writes, n values each:
// out[0..n) and out[n..2n) the mole ratios' 2.5 % and 97.5 % quantiles, out[2n..3n)
// their standard deviation, and out[3n..6n) the same of the weight ratios. Returns the
// library's Failure as a number, 0 when drawn.
extern "C" EMSCRIPTEN_KEEPALIVE int mixcal_convert_monte_carlo(
    int from_moles, int n, const char* lines, const double* molar_masses,
    const double* molar_mass_uncertainty, const double* amounts, const double* amount_uncertainty,
    int draws, int seed, double* out) {
  if (n < 1) return static_cast<int>(mixcal::Failure::no_components);
  const auto count = static_cast<std::size_t>(n);
  std::vector<mixcal::UncertainComponent> given(count);
  std::vector<mixcal::UncertainComponent> normalised(count);
  std::string_view rest(lines);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t end = rest.find('\n');
    given[i].formula = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    given[i].molar_mass = molar_masses[i];
    given[i].molar_mass_uncertainty = molar_mass_uncertainty[i];
    given[i].amount = normalised[i].amount = amounts[i];
    given[i].amount_uncertainty = normalised[i].amount_uncertainty = amount_uncertainty[i];
    normalised[i].molar_mass = 1;
  }
  const auto drawn_count = static_cast<std::int64_t>(draws);
  const auto drawn_seed = static_cast<std::uint64_t>(seed);
  // The converted ratios carry both; the normalised amounts are the reverse conversion
  // with every molar mass 1 and exact.
  const mixcal::MonteCarloRatios converted =
      from_moles != 0 ? mixcal::mole_to_weight_monte_carlo(given, drawn_count, drawn_seed)
                      : mixcal::weight_to_mole_monte_carlo(given, drawn_count, drawn_seed);
  if (!converted.ok()) return static_cast<int>(converted.failure);
  const mixcal::MonteCarloRatios amounts_only =
      mixcal::mole_to_weight_monte_carlo(normalised, drawn_count, drawn_seed);
  if (!amounts_only.ok()) return static_cast<int>(amounts_only.failure);
  const mixcal::MonteCarloRatios& mole = from_moles != 0 ? amounts_only : converted;
  const mixcal::MonteCarloRatios& weight = from_moles != 0 ? converted : amounts_only;
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = mole.low[i];
    out[count + i] = mole.high[i];
    out[2 * count + i] = mole.uncertainty[i];
    out[3 * count + i] = weight.low[i];
    out[4 * count + i] = weight.high[i];
    out[5 * count + i] = weight.uncertainty[i];
  }
  return 0;
}
