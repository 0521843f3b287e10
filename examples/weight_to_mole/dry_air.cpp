// Dry air's composition by mass turned into mole fractions with the mixcal library.

#include <mixcal/mixcal.h>

#include <cstdio>

int main() {
  const char* const names[] = {"N2", "O2", "Ar", "CO2"};
  const double molar_masses[] = {28.0134, 31.9988, 39.948, 44.0095};  // g/mol
  const double mass_fractions[] = {0.7551, 0.2314, 0.0129, 0.0006};

  const mixcal::Conversion air = mixcal::weight_to_mole(molar_masses, mass_fractions);
  if (!air.ok()) {
    std::fprintf(stderr, "dry_air: %s\n", air.message.c_str());
    return 1;
  }
  for (const mixcal::Note& note : air.notes) {
    std::fprintf(stderr, "dry_air: %s\n", note.message.c_str());
  }
  for (std::size_t i = 0; i < air.mole_ratio.size(); ++i) {
    std::printf("%-4s %.6f\n", names[i], air.mole_ratio[i]);
  }
  return 0;
}
