// The formula reader for the web page: the library's molar_mass called from the page's
// script, its answer as JSON. Compiled into the WebAssembly program only; the page calls
// it from an instance that never runs main().

#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "mixcal/mixcal.h"
#include "text/json_text.h"

namespace {

// %.17g reads back as the same double; the page shows the shortest digits that do.
std::string json_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

// {"molar_mass": 18.015, "composition": [["H", 2, 0.1119..., u(A)], ...],
// "uncertainty": u(M)}, with "substance": "Ethanol", "formula": "C2H6O" where a name was
// read, or
// {"error": "column 1: ...", "column": 1}. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mixcal_formula_mass(const char* formula) {
  static std::string answer;
  const mixcal::FormulaMass mass = mixcal::molar_mass(formula);
  if (!mass.ok()) {
    answer = "{\"error\":" + json_string(mass.error, mixcal::HighBytes::utf8) +
             ",\"column\":" + std::to_string(mass.column) + "}";
    return answer.c_str();
  }
  answer = "{\"molar_mass\":" + json_number(mass.molar_mass) + ",\"composition\":[";
  for (std::size_t i = 0; i < mass.composition.size(); ++i) {
    const mixcal::ElementShare& share = mass.composition[i];
    answer += (i == 0 ? "[" : ",[") + json_string(share.symbol, mixcal::HighBytes::utf8) + "," +
              json_number(share.count) + "," + json_number(share.mass_fraction) + "," +
              json_number(share.weight_uncertainty) + "]";
  }
  answer += "],\"uncertainty\":" + json_number(mass.uncertainty);
  if (!mass.substance.empty()) {
    answer += ",\"substance\":" + json_string(mass.substance, mixcal::HighBytes::utf8) +
              ",\"formula\":" + json_string(mass.formula, mixcal::HighBytes::utf8);
  }
  answer += "}";
  return answer.c_str();
}
