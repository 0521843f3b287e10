#include "chemistry/nuclides.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace mixcal {

namespace {

// Not a constant expression: a nuclide that does not fit stops the table's compilation.
std::uint64_t nuclide_does_not_fit_in_64_bits() { return 0; }

// A nuclide in 64 bits, so that the table stays small where it is downloaded (the web
// page's module): the mass's mantissa in the low 44 bits (every one is below 2^44), its
// scale less 7 in 3, the mass number in 9 and the atomic number in 7.
struct Packed {
  std::uint64_t bits;
  constexpr Packed(std::uint64_t number, std::uint64_t mass_number, std::uint64_t mantissa,
                   std::uint64_t scale)
      : bits(number < 128 && mass_number < 512 && mantissa < (std::uint64_t{1} << 44) &&
                     scale >= 7 && scale < 15
                 ? mantissa | (scale - 7) << 44 | mass_number << 47 | number << 56
                 : nuclide_does_not_fit_in_64_bits()) {}
  std::int32_t number() const { return static_cast<std::int32_t>(bits >> 56); }
  std::int32_t mass_number() const { return static_cast<std::int32_t>(bits >> 47 & 511); }
  Nuclide unpacked() const {
    return {
        number(),
        mass_number(),
        {bits & ((std::uint64_t{1} << 44) - 1), static_cast<std::int32_t>((bits >> 44 & 7) + 7)}};
  }
};

constexpr Packed table[] = {
#include "chemistry/nuclide_mass_table.inc"
};

// Each nuclide's standard uncertainty in units of 10^-12 u, in the table's order: a
// second array of 32 bits rather than a wider entry (every one is below 2^32).
constexpr std::uint32_t uncertainty_units[] = {
#include "chemistry/nuclide_uncertainty_table.inc"
};
static_assert(std::size(uncertainty_units) == std::size(table),
              "one uncertainty for each nuclide");

struct NaturalIsotope {
  std::int32_t number;
  std::int32_t mass_number;
  double abundance;  // percent of the element's atoms
};

constexpr NaturalIsotope natural_isotopes[] = {
#include "chemistry/isotopic_abundance_table.inc"
};

}  // namespace

std::vector<Nuclide> nuclides() {
  std::vector<Nuclide> all;
  for (const Packed& p : table) {
    all.push_back(p.unpacked());
  }
  return all;
}

std::optional<Nuclide> nuclide_of(std::int32_t number, std::int32_t mass_number) {
  for (const Packed& p : table) {
    if (p.number() == number && p.mass_number() == mass_number) {
      return p.unpacked();
    }
  }
  return std::nullopt;
}

double nuclide_mass_uncertainty(std::int32_t number, std::int32_t mass_number) {
  for (std::size_t i = 0; i < std::size(table); ++i) {
    if (table[i].number() == number && table[i].mass_number() == mass_number) {
      return static_cast<double>(uncertainty_units[i]) * 1e-12;
    }
  }
  return 0;
}

bool is_rarer_natural_isotope(std::int32_t number, std::int32_t mass_number) {
  bool natural = false;
  double abundance = 0;
  double most = 0;
  for (const NaturalIsotope& isotope : natural_isotopes) {
    if (isotope.number != number) {
      continue;
    }
    most = std::max(most, isotope.abundance);
    if (isotope.mass_number == mass_number) {
      natural = true;
      abundance = isotope.abundance;
    }
  }
  return natural && abundance < most;
}

}  // namespace mixcal
