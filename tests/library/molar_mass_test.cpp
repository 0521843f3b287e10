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
      {"H2O", "18.015"},          // 2(1.0080) + 15.999
      {"C2H5OH", "46.069"},       // 2(12.011) + 6(1.0080) + 15.999
      {"C6H12O6", "180.156"},     // 72.066 + 12.096 + 95.994
      {"CuSO4·5H2O", "249.677"},  // 63.546 + 32.06 + 9(15.999) + 10(1.0080)
      {"CuSO4*5H2O", "249.677"},
      {"CuSO4 ⋅ 5 H2O", "249.677"},           // another dot, and blanks
      {"Na2CO3·10H2O", "286.138"},            // 45.98 + 12.011 + 13(15.999) + 20(1.0080)
      {"Ca3(PO4)2", "310.174"},               // 120.234 + 61.948 + 127.992
      {"K4[Fe(CN)6]", "368.345"},             // 156.392 + 55.845 + 72.066 + 84.042
      {"Fe0.95O", "69.05175"},                // 0.95(55.845) + 15.999
      {"CuSO4·0.5H2O", "168.6095"},           // 159.602 + 0.5(18.015)
      {"LiCl.H2O", "60.405"},                 // 6.94 + 35.45 + 18.015: a dot after a letter
      {"(Li1.2)(Mn0.8)O2", "84.2764"},        // 8.328 + 43.9504 + 31.998
      {"Li1.2Mn0.8O2", "84.2764"},            // the same: no hydrate's count after Li1
      {"Li1.2Ni0.2Mn0.6O2", "85.0274"},       // 8.328 + 11.7386 + 32.9628 + 31.998
      {"La1.85Sr0.15CuO4", "397.6685"},       // 256.9835 + 13.143 + 63.546 + 63.996
      {"Fe2.95O4", "228.73875"},              // 164.74275 + 63.996: 95 is no hydrate's count
      {"H₂O", "18.015"},                      // subscript digits
      {"CuSO₄•5H₂O", "249.677"},              // and a bullet for the dot
      {"CuSO4∙5H2O", "249.677"},              // the bullet operator
      {"CuSO4\u00A0·\u20095H2O", "249.677"},  // no-break and thin spaces
      {"ZrO2", "123.220"},                    // 91.222 + 31.998: zirconium as revised in 2024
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

// An ion's molar mass is its atoms' sum less its charge times the electron's molar mass,
// 5.48579909065e-4 x 0.99999999965 = 0.00054857990887299703182725 g/mol (CODATA 2018),
// summed by hand; every way of writing the charge gives the same.
TEST(MolarMass, OfAnIonTakesItsElectronsIntoAccount) {
  struct Case {
    const char* formula;
    std::int32_t charge;
    const char* exact;
  };
  const Case cases[] = {
      {"Na+", 1, "22.98945142009112700296817275"},  // 22.990 - e
      {"Na^+", 1, "22.98945142009112700296817275"},
      {"Cl-", -1, "35.45054857990887299703182725"},  // 35.45 + e
      {"NH4+", 1, "18.03845142009112700296817275"},  // 18.039 - e
      {"HCO3-", -1, "61.01654857990887299703182725"},
      {"SO4^2-", -2, "96.0570971598177459940636545"},  // 96.056 + 2e
      {"SO4-2", -2, "96.0570971598177459940636545"},
      {"SO4{2-}", -2, "96.0570971598177459940636545"},
      {"SO₄²⁻", -2, "96.0570971598177459940636545"},
      {"Fe{3+}", 3, "55.84335426027338100890451825"},  // 55.845 - 3e
      {"Fe+++", 3, "55.84335426027338100890451825"},
      {"Fe+3", 3, "55.84335426027338100890451825"},
      {"Fe^3+", 3, "55.84335426027338100890451825"},
      {"[Fe(CN)6]4-", -4, "211.955194319635491988127309"},   // 211.953 + 4e
      {"[Cu(NH3)4]2+", 2, "131.6689028401822540059363455"},  // 131.670 - 2e
  };
  for (const Case& c : cases) {
    const FormulaMass mass = molar_mass(c.formula);
    ASSERT_TRUE(mass.ok()) << c.formula << ": " << mass.error;
    EXPECT_EQ(mass.molar_mass, std::strtod(c.exact, nullptr)) << c.formula;
    EXPECT_EQ(mass.charge, c.charge) << c.formula;
  }
  EXPECT_EQ(molar_mass("H2O").charge, 0);
}

// A nuclide's mass is the Atomic Mass Evaluation 2020's (2H 2.014101777844, 3H
// 3.01604928132, 13C 13.00335483534, 18O 17.99915961214, 99Tc 98.906249681), summed by
// hand with the table's weights; every way of writing one gives the same.
TEST(MolarMass, OfAnIsotopeTakesTheNuclidesMass) {
  struct Case {
    const char* formula;
    const char* exact;
    const char* nuclide;  // as the composition names it
  };
  const Case cases[] = {
      {"D2O", "20.027203555688", "[2H]"},  // 4.028203555688 + 15.999
      {"[2H]2O", "20.027203555688", "[2H]"},
      {"²H2O", "20.027203555688", "[2H]"},
      {"CDCl3", "120.375101777844", "[2H]"},  // 12.011 + 2.014101777844 + 106.35
      {"T2O", "22.03109856264", "[3H]"},
      {"[13C]O2", "45.00135483534", "[13C]"},  // 13.00335483534 + 31.998
      {"¹³CO2", "45.00135483534", "[13C]"},
      {"H2[18O]", "20.01515961214", "[18O]"},    // 2.016 + 17.99915961214
      {"[99Tc]2O7", "309.805499362", "[99Tc]"},  // an element without a standard weight
  };
  for (const Case& c : cases) {
    const FormulaMass mass = molar_mass(c.formula);
    ASSERT_TRUE(mass.ok()) << c.formula << ": " << mass.error;
    EXPECT_EQ(mass.molar_mass, std::strtod(c.exact, nullptr)) << c.formula;
    bool named = false;
    for (const ElementShare& share : mass.composition) {
      named = named || share.symbol == c.nuclide;
    }
    EXPECT_TRUE(named) << c.formula;
  }
  // The nuclide and the element as found are counted apart.
  const FormulaMass mixed = molar_mass("CH3D");
  ASSERT_EQ(mixed.composition.size(), 3U);
  EXPECT_EQ(mixed.composition[1].symbol, "H");
  EXPECT_EQ(mixed.composition[2].symbol, "[2H]");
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

// Long counts whose last digits are no rarer isotope's mass number of what follows (O-16
// is oxygen's most abundant; no hydrogen isotope has two digits), and a count kept apart
// from its symbol by a blank, stay counts.
TEST(MolarMass, ReadsLongCountsThatCannotBeMassNumbers) {
  for (const char* formula : {"C60H116O2", "C12H22O11", "C100H202", "C10H15N", "C6H12O6"}) {
    EXPECT_EQ(molar_mass(formula).error, "") << formula;
  }
  EXPECT_EQ(molar_mass("H218 O").molar_mass, 235.743);  // 218 x 1.008 + 15.999
  EXPECT_EQ(molar_mass("H218(O)").molar_mass, 235.743);
  EXPECT_EQ(molar_mass("H2[18O]").error, "");
  // A count far longer than any mass number (found by the fuzzer: it once threw out of
  // the reader) is only a count.
  EXPECT_EQ(molar_mass("IUSU7777777777777777SMON").column, 22);  // the "M", no element
}

TEST(MolarMass, OfASubstancesNameIsItsFormulasAndSaysWhichFormulaThatIs) {
  const FormulaMass named = molar_mass("Ethanol");
  ASSERT_TRUE(named.ok()) << named.error;
  EXPECT_EQ(named.molar_mass, molar_mass("C2H6O").molar_mass);
  EXPECT_EQ(named.uncertainty, molar_mass("C2H6O").uncertainty);
  EXPECT_EQ(named.substance, "Ethanol");
  EXPECT_EQ(named.formula, "C2H6O");
  EXPECT_EQ(molar_mass("C2H6O").substance, "");
  const FormulaMass slipped = molar_mass("ethanoll");
  EXPECT_FALSE(slipped.ok());
  EXPECT_EQ(slipped.column, 0);
}

TEST(MolarMass, SaysWhatCannotBeReadAndWhere) {
  struct Case {
    std::string_view formula;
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
       "composition): give its molar mass as a number, or name a nuclide by its mass number, "
       "as [99Tc]"},
      {"PoO2", 1,
       "column 1: \"Po\" has no standard atomic weight (no stable isotope with a terrestrial "
       "composition): give its molar mass as a number, or name a nuclide by its mass number, "
       "as [99Tc]"},
      {"Ca3(PO4", 4, "column 4: \"(\" is not closed"},
      // A long count against a symbol whose last digits are the mass number of one of its
      // rarer natural isotopes: a count, or a count and a nuclide.
      {"H218O", 2,
       "column 2: \"H218O\" reads as H218 and O, or as H2 and O-18: write the nuclide in "
       "brackets, H2[18O], or a blank between the count and the symbol, H218 O"},
      {"CH313CO", 3,
       "column 3: \"H313C\" reads as H313 and C, or as H3 and C-13: write the nuclide in "
       "brackets, H3[13C], or a blank between the count and the symbol, H313 C"},
      {"[CuSO4·5H2O", 1,
       "column 1: \"[\" is not closed before the dot at column 7: write \"]\" before it"},
      {"K4[Fe(CN)6·3H2O", 3,
       "column 3: \"[\" is not closed before the dot at column 11: write \"]\" before it"},
      {"(NH4+2", 1, "column 1: \"(\" is not closed"},
      {"(SO4^2", 5, "column 5: \"^\" cannot stand in a formula, inside \"(\" at column 1"},
      {"(Mg,Fe)2SiO4", 4,
       "column 4: \",\" cannot stand in a formula: a list of alternatives such as (Mg,Fe) has "
       "no one molar mass; give the counts, as (Mg0.9Fe0.1)"},
      {"SO4(2-)", 5,
       "column 5: a number where an element was to come: a charge is written after the "
       "formula, as SO4^2- or SO4{2-}, and a count after what it counts"},
      {"H[2]2O", 2,
       "column 2: a mass number without its element: write a nuclide with its mass number in "
       "brackets before its symbol, as [13C] or [18O], or in superscript digits, as ¹³C; D and "
       "T are [2H] and [3H]"},
      {"[13C", 1,
       "column 1: \"[13C\" is not closed: write a nuclide with its mass number in brackets "
       "before its symbol, as [13C] or [18O], or in superscript digits, as ¹³C; D and T are "
       "[2H] and [3H]"},
      {"[99C]O2", 1,
       "column 1: \"[99C]\" is not a nuclide whose mass the Atomic Mass Evaluation 2020 gives "
       "as measured: give its molar mass as a number"},
      {"CuSO4 5H2O", 7,
       "column 7: a blank between \"4\" and \"5\" inside a count: write a count without "
       "blanks, and a hydrate's count after a dot, as CuSO4·5H2O"},
      {"Na2CO3 10H2O", 8,
       "column 8: a blank between \"3\" and \"1\" inside a count: write a count without "
       "blanks, and a hydrate's count after a dot, as CuSO4·5H2O"},
      {"CuSO4.5.5H2O", 8,
       "column 8: \"4.5.\" has two dots: \"4.5\" could be a count and the second dot a "
       "hydrate's, or the first dot a hydrate's: write the hydrate's dot as \"·\" or \"*\""},
      {"Na2CO3.10.5H2O", 10,
       "column 10: \"3.10.\" has two dots: \"3.10\" could be a count and the second dot a "
       "hydrate's, or the first dot a hydrate's: write the hydrate's dot as \"·\" or \"*\""},
      {"C1.5.5H", 5,
       "column 5: \"1.5.\" has two dots: \"1.5\" could be a count and the second dot a "
       "hydrate's, or the first dot a hydrate's: write the hydrate's dot as \"·\" or \"*\""},
      {"13CO2", 1,
       "column 1: \"13CO2\" begins with a number, which could count 13 formula units of CO2 "
       "or be a mass number: give the formula of one unit, and write a nuclide with its mass "
       "number in brackets before its symbol, as [13C] or [18O], or in superscript digits, as "
       "¹³C; D and T are [2H] and [3H]"},
      {"235UF6", 1,
       "column 1: \"235UF6\" begins with a number, which could count 235 formula units of "
       "UF6 or be a mass number: give the formula of one unit, and write a nuclide with its mass "
       "number in brackets before its symbol, as [13C] or [18O], or in superscript digits, as "
       "¹³C; D and T are [2H] and [3H]"},
      {"Fe3+", 3,
       "column 3: \"Fe3+\" could be Fe3 with a charge of 1+ or Fe with a charge of 3+: write "
       "the charge as Fe^3+ or Fe{3+}"},
      {"SO42-", 3,
       "column 3: \"SO42-\" could be SO42 with a charge of 1- or SO4 with a charge of 2-: "
       "write the charge as SO4^2- or SO4{2-}"},
      {"SO4{x}", 4,
       "column 4: \"{x}\" is not a charge: write a charge after the formula as a sign with "
       "its number, as Na+, SO4^2-, SO4-2, SO4{2-}, SO₄²⁻ or [Fe(CN)6]4-"},
      {"{2-}", 1, "column 1: a charge with no formula before it"},
      {"Ca3PO4)2", 7, "column 7: \")\" closes no bracket"},
      {"K4[Fe(CN)6)", 11, "column 11: \")\" where \"]\" was to close"},
      {"()", 1, "column 1: \"()\" holds nothing"},
      {"H0", 2, "column 2: a count of 0"},
      {"0H2O", 1, "column 1: a count of 0"},
      {"H2O·", 4, "column 4: \"·\" has nothing after it"},
      {"·H2O", 1, "column 1: a dot with nothing before it"},
      {"5", 1, "column 1: a count with nothing to count"},
      {"H2O$", 4, "column 4: \"$\" cannot stand in a formula"},
      // Control bytes, quotes and backslashes escaped as the console quotes input.
      {std::string_view("H2\0O", 4), 3, "column 3: \"\\x00\" cannot stand in a formula"},
      {"H2\nO", 3, "column 3: \"\\x0a\" cannot stand in a formula"},
      {"H2O\\", 4, "column 4: \"\\\\\" cannot stand in a formula"},
      {"H2O\"", 4, "column 4: \"\\\"\" cannot stand in a formula"},
      {"CuSO4.5H2O", 6,
       "column 6: \"4.5\" could be a count of 4.5 or a count of 4 and a hydrate's dot: write "
       "the dot as \"·\" or \"*\", or the count in brackets with what it counts: (O4.5)"},
      {"Fe2.5O3", 4,
       "column 4: \"2.5\" could be a count of 2.5 or a count of 2 and a hydrate's dot: write "
       "the dot as \"·\" or \"*\", or the count in brackets with what it counts: (Fe2.5)"},
      {"H99999999999999999999", 2, "column 2: a count with more digits than can be held exactly"},
      {"H2\xff", 3, "column 3: the formula is not valid UTF-8 text"},
      {"SO4-\xC0\xB2", 5, "column 5: the formula is not valid UTF-8 text"},  // "2", overlong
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
