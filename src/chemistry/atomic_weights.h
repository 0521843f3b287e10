#pragma once

// The elements and their standard atomic weights, as data/atomic_weights.txt gives them
// (CIAAW's abridged table, five significant figures, as revised in 2024), with the
// uncertainty of each.

#include <cstdint>
#include <span>
#include <string_view>

#include "chemistry/exact_decimal.h"
#include "chemistry/mass_uncertainty.h"

namespace mixcal {

struct Element {
  std::string_view symbol;
  std::int32_t number;
  std::uint64_t weight_units;       // the weight in units of 10^-4 g/mol; 0: none
  std::string_view weight;          // as the table gives it, "-" for none
  std::uint64_t uncertainty_units;  // the table's +- in units of 10^-4 g/mol; 0: none
  std::string_view uncertainty;     // as the table gives it, "-" for none

  bool has_standard_weight() const { return weight_units != 0; }
  ExactDecimal standard_weight() const { return {weight_units, 4}; }
  // The standard uncertainty of the weight: the table's +- as the half-width of a
  // rectangular distribution.
  double standard_uncertainty() const {
    return rectangular_uncertainty(static_cast<double>(uncertainty_units) * 1e-4);
  }
};

// Every element, by atomic number.
std::span<const Element> elements();

// The element with this symbol (case as written), or nullptr.
const Element* element_with_symbol(std::string_view symbol);

}  // namespace mixcal
