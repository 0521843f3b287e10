#pragma once

// The nuclides whose atomic mass the Atomic Mass Evaluation 2020 gives as measured, as
// data/nuclide_masses.txt holds them, for formulas that name an isotope.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "chemistry/exact_decimal.h"

namespace mixcal {

struct Nuclide {
  std::int32_t number;       // atomic number
  std::int32_t mass_number;  // protons and neutrons
  ExactDecimal mass;         // the atomic mass in u
};

// Every nuclide listed, by mass number and then atomic number.
std::vector<Nuclide> nuclides();

// The nuclide of the element with this atomic number and mass number, where the table
// lists one.
std::optional<Nuclide> nuclide_of(std::int32_t number, std::int32_t mass_number);

// The standard uncertainty of that nuclide's atomic mass in u, as the Atomic Mass
// Evaluation 2020 gives it (0 for 12C, and for a nuclide the table does not list).
double nuclide_mass_uncertainty(std::int32_t number, std::int32_t mass_number);

// Whether the nuclide occurs in nature (data/isotopic_abundances.txt) but is not its
// element's most abundant isotope: one of those a formula labels (13C, 15N, 18O, 2H).
bool is_rarer_natural_isotope(std::int32_t number, std::int32_t mass_number);

}  // namespace mixcal
