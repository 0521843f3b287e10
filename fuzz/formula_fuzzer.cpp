// Reads arbitrary bytes as a chemical formula. Checks that the reader either gives a
// positive finite molar mass that an independent sum over its composition (each
// element's count times that element's own molar mass, less the charge's electrons)
// agrees with, and whose mass fractions add up to 1 but for the electrons' share, or
// says what it could not read with a column within the text; and that blanks change
// nothing.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "mixcal/mixcal.h"

using mixcal::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string formula(reinterpret_cast<const char*>(data), size);
  const mixcal::FormulaMass mass = mixcal::molar_mass(formula);
  if (mass.ok()) {
    check(std::isfinite(mass.molar_mass) && mass.molar_mass > 0, "a molar mass is positive");
    check(!mass.composition.empty(), "a formula read has elements");
    constexpr double electron = 5.48579909065e-4 * 0.99999999965;
    double fractions = 0;
    double sum = 0;
    for (const mixcal::ElementShare& share : mass.composition) {
      check(share.count > 0 && share.mass_fraction > 0, "each element counts");
      fractions += share.mass_fraction;
      sum += share.count * mixcal::molar_mass(share.symbol).molar_mass;
    }
    const double electrons = mass.charge * electron;
    check(std::fabs(fractions - 1 - electrons / mass.molar_mass) < 1e-9,
          "the mass fractions add up to 1 but for the electrons' share");
    check(std::fabs(sum - electrons - mass.molar_mass) <= 1e-12 * sum,
          "the molar mass is the sum over the composition, less the charge's electrons");
  } else {
    check(mass.composition.empty(), "no composition with an error");
    check(mass.column >= 0 && static_cast<std::size_t>(mass.column) <= size + 1,
          "an error's column is within the text");
    const std::string prefix = "column " + std::to_string(mass.column) + ": ";
    check(mass.column == 0 || mass.error.compare(0, prefix.size(), prefix) == 0,
          "an error begins with its column");
  }
  const mixcal::FormulaMass spaced = mixcal::molar_mass(" " + formula + "\t");
  check(spaced.ok() == mass.ok() &&
            (mass.ok() ? spaced.molar_mass == mass.molar_mass
                       : spaced.column == 0 || spaced.column == mass.column + 1),
        "blanks around a formula change nothing but the columns");
  return 0;
}
