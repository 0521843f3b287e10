// The Monte Carlo evaluation: the components' formulas read into the draws' model (each
// element once, whatever formulas hold it), the draws, and the correctly rounded ratios
// beside them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "conversion/monte_carlo_draws.h"
#include "library/library_words.h"
#include "mixcal/mixcal.h"

namespace mixcal {

namespace {

// Builds the model and the plain input vectors side by side, so that the draws and the exact
// conversion start from the same molar masses and amounts. A failure at any step returns a result
// with only its failure and message.
MonteCarloRatios monte_carlo(std::span<const UncertainComponent> components, std::int64_t draws,
                             std::uint64_t seed, bool from_moles) {
  if (draws < 2) {
    return stopped<MonteCarloRatios>(Failure::invalid_input,
                   "a Monte Carlo evaluation takes at least 2 draws, not " + std::to_string(draws));
  }
  MonteCarloModel model;
  model.from_moles = from_moles;
  // An element's position here is also its index in half_widths and standard_deviations, so the
  // three must grow together. If NaCl has entered Na and Cl as 0 and 1, a later KCl enters K as 2
  // and refers to Cl as 1 again, which makes both components vary with the same chlorine draw.
  std::vector<std::string> symbols;  // of the elements drawn, in the order of half_widths
  std::vector<double> molar_masses;
  std::vector<double> amounts;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const UncertainComponent& given = components[i];
    DrawnComponent drawn;
    drawn.molar_mass = given.molar_mass;
    drawn.molar_mass_uncertainty = given.molar_mass_uncertainty;
    drawn.amount = given.amount;
    drawn.amount_uncertainty = given.amount_uncertainty;
    // A formula takes precedence over a molar mass given beside it.
    if (!given.formula.empty()) {
      const FormulaMass mass = molar_mass(given.formula);
      if (!mass.ok()) {
        return stopped<MonteCarloRatios>(Failure::invalid_input,
                       "component " + std::to_string(i + 1) + ": " + mass.error);
      }
      drawn.molar_mass = mass.molar_mass;
      // Set to 0 so that the uncertainty enters once, through the elements listed below, and not a
      // second time through the total.
      drawn.molar_mass_uncertainty = 0;
      for (const ElementShare& share : mass.composition) {
        // A symbol not yet listed gives the list's size, which is the index it receives when it is
        // added.
        const auto at = static_cast<std::size_t>(
            std::find(symbols.begin(), symbols.end(), share.symbol) - symbols.begin());
        if (at == symbols.size()) {
          symbols.push_back(share.symbol);
          // An element's table +- back from its standard uncertainty, +- / sqrt(3); a
          // nuclide ("[13C]") its measured mass's standard uncertainty, normal.
          const bool nuclide = share.symbol.front() == '[';
          // Both lists get an entry, one of them 0, to keep the indices in step. A table value of
          // +-0.003 arrives as about 0.00173 and becomes 0.003 again here.
          model.half_widths.push_back(nuclide ? 0 : share.weight_uncertainty * std::sqrt(3.0));
          model.standard_deviations.push_back(nuclide ? share.weight_uncertainty : 0);
        }
        drawn.elements.push_back(at);
        drawn.counts.push_back(share.count);
      }
    }
    // Copied out before the component is moved into the model.
    molar_masses.push_back(drawn.molar_mass);
    amounts.push_back(drawn.amount);
    model.components.push_back(std::move(drawn));
  }
  // Runs before the draws, so input that the conversion refuses, such as an empty list of
  // components, stops here without drawing.
  const Conversion exact =
      from_moles ? mole_to_weight(molar_masses, amounts) : weight_to_mole(molar_masses, amounts);
  if (!exact.ok()) {
    return stopped<MonteCarloRatios>(exact.failure, std::string(exact.message));
  }
  DrawnRatios drawn = draw_ratios(model, draws, seed);
  MonteCarloRatios result;
  // The reported ratio is the exact conversion's; the average over the draws stands apart in mean.
  result.ratio = from_moles ? exact.weight_ratio : exact.mole_ratio;
  result.mean = std::move(drawn.mean);
  result.uncertainty = std::move(drawn.uncertainty);
  result.covariance = std::move(drawn.covariance);
  result.low = std::move(drawn.low);
  result.high = std::move(drawn.high);
  result.draws = draws;
  return result;
}

}  // namespace

MonteCarloRatios weight_to_mole_monte_carlo(std::span<const UncertainComponent> components,
                                            std::int64_t draws, std::uint64_t seed) {
  // The flag says whether the amounts are moles: here they are weights, and mole ratios come out.
  return monte_carlo(components, draws, seed, false);
}

MonteCarloRatios mole_to_weight_monte_carlo(std::span<const UncertainComponent> components,
                                            std::int64_t draws, std::uint64_t seed) {
  return monte_carlo(components, draws, seed, true);
}

}  // namespace mixcal
