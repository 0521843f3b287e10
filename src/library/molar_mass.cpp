// A formula's molar mass: the formula read into element counts, their weights summed
// exactly and rounded once; its uncertainty from the atomic weights'.

#include <string>
#include <vector>

#include "chemistry/formula.h"
#include "chemistry/mass_uncertainty.h"
#include "chemistry/nuclides.h"
#include "mixcal/mixcal.h"

namespace mixcal {

FormulaMass molar_mass(std::string_view formula) {
  FormulaMass result;
  const NamedReading named = read_formula_or_name(formula);
  const FormulaReading& reading = named.reading;
  if (!reading.error.empty()) {
    result.error = reading.error;
    result.column = reading.column;
    return result;
  }
  const std::optional<double> total = formula_molar_mass(reading);
  if (!total) {
    result.error = "the counts are too large to add up exactly";
    return result;
  }
  result.molar_mass = *total;
  result.charge = reading.charge;
  if (named.substance != nullptr) {
    result.substance = named.substance->name;
    result.formula = named.substance->formula;
  }
  std::vector<double> counts;
  std::vector<double> uncertainties;
  for (const ElementCount& counted : reading.elements) {
    const double mass = nearest_double(*times(counted.count, counted.weight()));
    const double count = nearest_double(counted.count);
    // A nuclide's measured mass carries the evaluation's standard uncertainty; an
    // element's standard weight its table's +- read as a rectangular half-width.
    const double weight_uncertainty =
        counted.mass_number != 0
            ? nuclide_mass_uncertainty(counted.element->number, counted.mass_number)
            : counted.element->standard_uncertainty();
    result.composition.push_back(
        {counted.symbol(), count, mass / result.molar_mass, weight_uncertainty});
    counts.push_back(count);
    uncertainties.push_back(weight_uncertainty);
  }
  result.uncertainty = molar_mass_uncertainty(counts, uncertainties);
  return result;
}

}  // namespace mixcal
