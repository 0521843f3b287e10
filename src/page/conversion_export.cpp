// The conversion for the web page's calculator: the library's correctly rounded
// weight_to_mole and mole_to_weight called from the page's script on arrays in the
// module's memory, so that the page's numbers reach it as doubles and come back as
// doubles, with no text between. Compiled into the WebAssembly program only.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <span>

#include "mixcal/mixcal.h"

// Converts n components' amounts: mass ones (weight ratios, in any unit) to mole
// ratios when `from_moles` is 0, amounts of substance (mole ratios) to weight ratios
// otherwise. Writes the mole ratios to out[0..n), the weight ratios to out[n..2n) and
// the mean molar mass to out[2n], each normalised and correctly rounded. Returns the
// library's Failure as a number, 0 when converted (out is then complete).
extern "C" EMSCRIPTEN_KEEPALIVE int mixcal_convert(int from_moles, int n, const double* molar_masses,
                                                   const double* amounts, double* out) {
  if (n < 1) return static_cast<int>(mixcal::Failure::no_components);
  const auto count = static_cast<std::size_t>(n);
  const std::span<const double> masses(molar_masses, count);
  const std::span<const double> given(amounts, count);
  const mixcal::Conversion result =
      from_moles != 0 ? mixcal::mole_to_weight(masses, given) : mixcal::weight_to_mole(masses, given);
  if (!result.ok()) return static_cast<int>(result.failure);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = result.mole_ratio[i];
    out[count + i] = result.weight_ratio[i];
  }
  out[2 * count] = result.mean_molar_mass;
  return 0;
}
