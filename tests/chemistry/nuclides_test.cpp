// The table of nuclides as data/nuclide_masses.txt gave it: each entry where physics
// puts it, so that a digit slipped in copying the Atomic Mass Evaluation shows, and the
// values the formula reader's users check by hand.

#include "chemistry/nuclides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "chemistry/atomic_weights.h"

namespace mixcal {
namespace {

double mass_in_u(const Nuclide& n) { return nearest_double(n.mass); }

TEST(Nuclides, EachSitsWherePhysicsPutsIt) {
  ASSERT_GT(nuclides().size(), 2000U);
  std::map<std::pair<std::int32_t, std::int32_t>, double> masses;
  for (const Nuclide& n : nuclides()) {
    SCOPED_TRACE(std::to_string(n.number) + " " + std::to_string(n.mass_number));
    ASSERT_GE(n.number, 1);
    ASSERT_LE(static_cast<std::size_t>(n.number), elements().size());
    EXPECT_GE(n.mass_number, n.number);
    // Within a third of a u of its mass number: a mass excess is at most some 0.25 u.
    EXPECT_LT(std::fabs(mass_in_u(n) - n.mass_number), 0.3);
    EXPECT_TRUE(masses.emplace(std::make_pair(n.number, n.mass_number), mass_in_u(n)).second)
        << "listed twice";
  }
  // One more neutron binds with between 0 and 25 MeV or so: m(A) + m(n) - m(A + 1)
  // within [-0.003, 0.028] u (the neutron's mass from the same evaluation).
  constexpr double neutron = 1.00866491590;
  for (const auto& [key, mass] : masses) {
    const auto next = masses.find({key.first, key.second + 1});
    if (next != masses.end()) {
      const double separation = mass + neutron - next->second;
      EXPECT_GT(separation, -0.003) << key.first << " " << key.second;
      EXPECT_LT(separation, 0.028) << key.first << " " << key.second;
    }
  }
}

// Each mass's uncertainty as the evaluation gives it: 0 only for 12C, whose mass defines
// the unit, and none of those measured beyond 1000 micro-u (the largest, 110Nb's, is 900),
// so that a digit shifted in copying one shows; and the values users check by hand.
TEST(Nuclides, CarryTheEvaluationsUncertaintyOfTheirMass) {
  for (const Nuclide& n : nuclides()) {
    SCOPED_TRACE(std::to_string(n.number) + " " + std::to_string(n.mass_number));
    const double u = nuclide_mass_uncertainty(n.number, n.mass_number);
    if (n.number == 6 && n.mass_number == 12) {
      EXPECT_EQ(u, 0);
      continue;
    }
    EXPECT_GE(u, 1e-11);
    EXPECT_LE(u, 1e-3);
  }
  struct Case {
    std::int32_t number, mass_number;
    double uncertainty;  // u, as mass_1.mas20.txt gives it in micro-u
  };
  for (const Case c : {Case{1, 1, 0.000014e-6}, Case{1, 2, 0.000015e-6}, Case{6, 13, 0.00025e-6},
                       Case{8, 18, 0.00069e-6}, Case{92, 238, 1.601e-6}}) {
    EXPECT_DOUBLE_EQ(nuclide_mass_uncertainty(c.number, c.mass_number), c.uncertainty)
        << c.number << " " << c.mass_number;
  }
  EXPECT_EQ(nuclide_mass_uncertainty(6, 99), 0);
}

TEST(Nuclides, AreFoundBySymbolAndMassNumber) {
  const std::optional<Nuclide> deuterium = nuclide_of(1, 2);
  ASSERT_TRUE(deuterium);
  EXPECT_EQ(mass_in_u(*deuterium), 2.014101777844);
  ASSERT_TRUE(nuclide_of(6, 12));
  EXPECT_EQ(mass_in_u(*nuclide_of(6, 12)), 12.0);
  EXPECT_FALSE(nuclide_of(6, 99));
  EXPECT_FALSE(nuclide_of(0, 1));  // the neutron is not an element's
}

// The rarer natural isotopes, those a formula labels, from data/isotopic_abundances.txt.
TEST(Nuclides, TheRarerNaturalIsotopesAreThoseAFormulaLabels) {
  struct Case {
    std::int32_t number;
    std::int32_t mass_number;
    bool rarer;
  };
  const Case cases[] = {
      {8, 18, true},  {8, 17, true},   {8, 16, false},  // oxygen's most abundant is 16
      {6, 13, true},  {6, 12, false},  {6, 14, false},  // carbon-14 is not among them
      {1, 2, true},   {1, 1, false},   {7, 15, true},   {17, 37, true}, {17, 35, false},
      {4, 9, false},                                     // beryllium has one
      {43, 99, false},                                   // technetium none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_rarer_natural_isotope(c.number, c.mass_number), c.rarer)
        << c.number << " " << c.mass_number;
  }
}

}  // namespace
}  // namespace mixcal
