// The lists of substance names as data/substance_names.txt and
// data/inorganic_substance_names.txt gave them, and how a name is
// read: every formula reads and gives the weight the list gives (so that a formula
// slipped in copying shows), no name is also a formula, and a name not known points to
// the nearest one.

#include "chemistry/substance_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "chemistry/formula.h"

namespace mixcal {
namespace {

std::string with_case(std::string text, int (*change)(int)) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [change](char c) { return static_cast<char>(change(static_cast<unsigned char>(c))); });
  return text;
}

TEST(SubstanceNames, EachFormulaReadsAndGivesTheListedWeight) {
  ASSERT_GE(substance_names().size(), 200U);
  std::set<std::string> seen;
  for (const SubstanceName& substance : substance_names()) {
    SCOPED_TRACE(substance.name);
    EXPECT_TRUE(seen.insert(with_case(substance.name, std::tolower)).second) << "listed twice";
    const FormulaReading reading = read_formula(substance.formula);
    ASSERT_EQ(reading.error, "");
    const std::optional<double> mass = formula_molar_mass(reading);
    ASSERT_TRUE(mass.has_value());
    // The list's weights come from older tables of atomic weights: within 0.01 g/mol a
    // hundred grams a mole, where a slipped count or symbol moves a formula by a whole
    // atom's weight.
    EXPECT_NEAR(*mass, substance.listed_weight, 0.01 * std::max(1.0, substance.listed_weight / 100));
  }
}

TEST(SubstanceNames, NoNameIsAlsoAFormula) {
  for (const SubstanceName& substance : substance_names()) {
    const std::string name = substance.name;
    for (const std::string& written : {name, with_case(name, std::tolower), with_case(name, std::toupper)}) {
      EXPECT_NE(read_formula(written).error, "") << written << " reads as a formula";
    }
    EXPECT_TRUE(looks_like_a_name(with_case(name, std::tolower))) << name;
  }
}

TEST(SubstanceNames, AreReadWhateverTheirCaseAndSayWhatTheyStandFor) {
  struct Case {
    const char* text;
    const char* substance;  // null: an error
    const char* error;      // what the error says, in part
  };
  const Case cases[] = {
      {"ethanol", "Ethanol", ""},
      {"ETHANOL", "Ethanol", ""},
      {"  Acetic acid ", "Acetic acid", ""},
      {"n,n-dimethyl formamide", "N,N-Dimethyl formamide", ""},
      {"water", "Water", ""},
      // The mineral acids, bases and salts, by their titles and their other names.
      {"sulfuric acid", "Sulfuric acid", ""},
      {"Sodium Chloride", "Sodium chloride", ""},
      {"CAUSTIC SODA", "Caustic soda", ""},
      {"ammonium sulfate", "Ammonium sulfate", ""},
      {"sodium chloryde", nullptr, "did you mean \"Sodium chloride\" (ClNa)?"},
      // A small slip points to the name meant, with its formula.
      {"ethanoll", nullptr, "\"ethanoll\" is neither a formula nor a substance name this program knows; did you mean \"Ethanol\" (C2H6O)?"},
      {"methnae", nullptr, "did you mean \"Methane\" (CH4)?"},
      {"tolune", nullptr, "did you mean \"Toluene\" (C7H8)?"},
      // Nothing near: where the names are listed.
      {"potassium iodide", nullptr, "(the 366 it knows are solvents, gases, fuels, organic acids and common mineral acids, bases and salts: write the formula)"},
      // Written both ways: neither is chosen.
      {"NeON", nullptr, "\"NeON\" reads both as a formula and as the name \"Neon\" (Ne): write Ne for that substance"},
      // A formula's own errors stay the formula's.
      {"H2Oo", nullptr, "column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const NamedReading named = read_formula_or_name(c.text);
    if (c.substance != nullptr) {
      ASSERT_EQ(named.reading.error, "");
      ASSERT_NE(named.substance, nullptr);
      EXPECT_STREQ(named.substance->name, c.substance);
      const FormulaReading direct = read_formula(named.substance->formula);
      EXPECT_EQ(formula_molar_mass(named.reading), formula_molar_mass(direct));
    } else {
      EXPECT_EQ(named.substance, nullptr);
      EXPECT_NE(named.reading.error.find(c.error), std::string::npos) << named.reading.error;
    }
  }
  // A formula is read as one, with no name.
  EXPECT_EQ(read_formula_or_name("C2H6O").substance, nullptr);
}

}  // namespace
}  // namespace mixcal
