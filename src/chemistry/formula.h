#pragma once

// Chemical formulas read into counts of each element: symbols with integer or decimal
// counts (Fe0.95O), groups in ( ) and [ ] with a count after them, and hydrate or adduct
// parts joined by a dot ("·", "⋅", "." or "*") with a count before them (CuSO4·5H2O);
// blanks are ignored. What cannot be read is said with its column, never guessed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/atomic_weights.h"
#include "chemistry/exact_decimal.h"
#include "chemistry/nuclides.h"
#include "chemistry/substance_names.h"

namespace mixcal {

struct ElementCount {
  const Element* element;
  ExactDecimal count;
  std::int32_t mass_number = 0;  // of one nuclide of the element; 0 for the element as found
  ExactDecimal nuclide_mass{};   // that nuclide's atomic mass

  // The weight a count of one adds: the nuclide's mass, or the standard atomic weight.
  ExactDecimal weight() const {
    return mass_number != 0 ? nuclide_mass : element->standard_weight();
  }
  // "C", or "[13C]" for a nuclide.
  std::string symbol() const;
};

struct FormulaReading {
  std::vector<ElementCount> elements;  // in order of first appearance, counts summed
  std::string error;                   // "column 3: ...", empty when the formula was read
  std::int32_t column = 0;             // where the error is (from 1; 0 for the whole formula)
  std::int32_t charge = 0;             // of an ion, in elementary charges (NH4+: 1)
};

FormulaReading read_formula(std::string_view formula);

// A formula, or the name of a substance (substance_names.h), read as the formula it
// stands for. A text that reads both ways is an error that shows both, never a choice;
// one written as a name (four small letters in a row) that names no known substance
// says so, with the nearest known name where one is near.
struct NamedReading {
  FormulaReading reading;
  const SubstanceName* substance = nullptr;  // the name's entry, where the text was one
};
NamedReading read_formula_or_name(std::string_view text);

// The exact sum of count x standard atomic weight over the elements of a formula read
// without error; empty when it exceeds what is held exactly (absurdly large counts).
std::optional<ExactDecimal> formula_weight(const FormulaReading& reading);

// The formula's molar mass: its weight less its charge times the electron's molar mass
// (data/electron_mass.txt), exact until it is rounded once; empty where it exceeds what
// is held exactly.
std::optional<double> formula_molar_mass(const FormulaReading& reading);

}  // namespace mixcal
