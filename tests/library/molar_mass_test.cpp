#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mixcal/mixcal.h"

namespace mixcal {
namespace {

// Molar masses worked out by hand from the abridged table (H 1.0080, C 12.011,
// N 14.007, O 15.999, Na 22.990, P 30.974, S 32.06, Ca 40.078, Fe 55.845, Cu 63.546,
// K 39.098), as exact decimals: the function must give the double nearest each.
TEST(MolarMass, IsTheExactSumOfTheTablesWeightsRoundedOnce) {
  struct Case {
    const char* formula;
    const char* exact;  // by hand
  };
  const Case cases[] = {
      {"H2O", "18.015"},                 // 2(1.0080) + 15.999
      {"C2H5OH", "46.069"},              // 2(12.011) + 6(1.0080) + 15.999
      {"C6H12O6", "180.156"},            // 72.066 + 12.096 + 95.994
      {"CuSO4·5H2O", "249.677"},         // 63.546 + 32.06 + 9(15.999) + 10(1.0080)
      {"CuSO4*5H2O", "249.677"},
      {"CuSO4 ⋅ 5 H2O", "249.677"},      // another dot, and blanks
      {"Na2CO3·10H2O", "286.138"},       // 45.98 + 12.011 + 13(15.999) + 20(1.0080)
      {"Ca3(PO4)2", "310.174"},          // 120.234 + 61.948 + 127.992
      {"K4[Fe(CN)6]", "368.345"},        // 156.392 + 55.845 + 72.066 + 84.042
      {"Fe0.95O", "69.05175"},           // 0.95(55.845) + 15.999
      {"CuSO4·0.5H2O", "168.6095"},      // 159.602 + 0.5(18.015)
      {"LiCl.H2O", "60.405"},            // 6.94 + 35.45 + 18.015: a dot after a letter
      {"(Li1.2)(Mn0.8)O2", "84.2764"},   // 8.328 + 43.9504 + 31.998
      {"Co", "58.933"},
      {"CO", "28.010"},
      {"((((((((((((((((((((((((((((((((H))))))))))))))))))))))))))))))))", "1.0080"},  // 32 deep
  };
  for (const Case& c : cases) {
    const FormulaMass mass = molar_mass(c.formula);
    ASSERT_TRUE(mass.ok()) << c.formula << ": " << mass.error;
    EXPECT_EQ(mass.molar_mass, std::strtod(c.exact, nullptr)) << c.formula;
  }
  // Not the sum of rounded doubles: 0.1 + 0.2 style errors would show here.
  EXPECT_EQ(molar_mass("H2O").molar_mass, 18.015);
}

TEST(MolarMass, GivesTheCompositionByElement) {
  const FormulaMass hydrate = molar_mass("CuSO4·5H2O");
  ASSERT_TRUE(hydrate.ok());
  struct Share {
    std::string symbol;
    double count;
    double mass;  // count x weight
  };
  const std::vector<Share> expected = {
      {"Cu", 1, 63.546}, {"S", 1, 32.06}, {"O", 9, 143.991}, {"H", 10, 10.08}};
  ASSERT_EQ(hydrate.composition.size(), expected.size());
  double fractions = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(hydrate.composition[i].symbol, expected[i].symbol);
    EXPECT_EQ(hydrate.composition[i].count, expected[i].count);
    EXPECT_NEAR(hydrate.composition[i].mass_fraction, expected[i].mass / 249.677, 1e-15);
    fractions += hydrate.composition[i].mass_fraction;
  }
  EXPECT_NEAR(fractions, 1, 1e-15);
  EXPECT_EQ(molar_mass("Fe0.95O").composition[0].count, 0.95);
}

TEST(MolarMass, SaysWhatCannotBeReadAndWhere) {
  struct Case {
    const char* formula;
    std::int32_t column;
    std::string error;
  };
  const Case cases[] = {
      {"", 0, "the formula is empty"},
      {"   ", 0, "the formula is empty"},
      {"Xx2", 1, "column 1: \"Xx\" is not an element's symbol"},
      {"H2Xy", 3, "column 3: \"Xy\" is not an element's symbol"},
      {"co", 1,
       "column 1: \"co\" is not an element's symbol: symbols begin with a capital, as in "
       "\"Co\" or \"CO\""},
      {"h2o", 1,
       "column 1: \"h\" is not an element's symbol: symbols begin with a capital, as in \"H\""},
      {"NaCl·h2o", 6,
       "column 6: \"h\" is not an element's symbol: symbols begin with a capital, as in \"H\""},
      {"Tc2O7", 1,
       "column 1: \"Tc\" has no standard atomic weight (no stable isotope with a terrestrial "
       "composition): give its molar mass as a number"},
      {"PoO2", 1,
       "column 1: \"Po\" has no standard atomic weight (no stable isotope with a terrestrial "
       "composition): give its molar mass as a number"},
      {"Ca3(PO4", 4, "column 4: \"(\" is not closed"},
      {"Ca3PO4)2", 7, "column 7: \")\" closes no bracket"},
      {"K4[Fe(CN)6)", 11, "column 11: \")\" where \"]\" was to close"},
      {"()", 1, "column 1: \"()\" holds nothing"},
      {"H0", 2, "column 2: a count of 0"},
      {"0H2O", 1, "column 1: a count of 0"},
      {"H2O·", 4, "column 4: \"·\" has nothing after it"},
      {"·H2O", 1, "column 1: a dot with nothing before it"},
      {"5", 1, "column 1: a count with nothing to count"},
      {"H2O-", 4, "column 4: \"-\" cannot stand in a formula"},
      {"CuSO4.5H2O", 6,
       "column 6: \"4.5\" could be a count of 4.5 or a count of 4 and a hydrate's dot: write "
       "the dot as \"·\" or \"*\", or the count in brackets with what it counts: (O4.5)"},
      {"Li1.2Mn0.8O2", 4,
       "column 4: \"1.2\" could be a count of 1.2 or a count of 1 and a hydrate's dot: write "
       "the dot as \"·\" or \"*\", or the count in brackets with what it counts: (Li1.2)"},
      {"H99999999999999999999", 2, "column 2: a count with more digits than can be held exactly"},
      {"H2\xff", 3, "column 3: the formula is not valid UTF-8 text"},
      {"(((((((((((((((((((((((((((((((((H)))))))))))))))))))))))))))))))))", 33,
       "column 33: brackets nested more than 32 deep"},
  };
  for (const Case& c : cases) {
    const FormulaMass mass = molar_mass(c.formula);
    EXPECT_FALSE(mass.ok()) << c.formula;
    EXPECT_EQ(mass.error, c.error) << c.formula;
    EXPECT_EQ(mass.column, c.column) << c.formula;
    EXPECT_TRUE(mass.composition.empty()) << c.formula;
  }
}

}  // namespace
}  // namespace mixcal
