// A formula's molar mass: the formula read into element counts, their weights summed
// exactly and rounded once.

#include <string>

#include "chemistry/formula.h"
#include "mixcal/mixcal.h"

namespace mixcal {

FormulaMass molar_mass(std::string_view formula) {
  FormulaMass result;
  const FormulaReading reading = read_formula(formula);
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
  for (const ElementCount& counted : reading.elements) {
    const double mass = nearest_double(*times(counted.count, counted.weight()));
    result.composition.push_back({counted.symbol(),
                                  nearest_double(counted.count), mass / result.molar_mass});
  }
  return result;
}

}  // namespace mixcal
