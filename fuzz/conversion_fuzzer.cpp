// Runs the whole conversion for up to 8 components with arbitrary doubles (molar
// masses and weight ratios, including zeros, infinities and NaN). Nothing may crash or
// trip a sanitizer; results may be non-finite. The solver's answer, or its zero-pivot
// step, must also match the textbook elimination bit for bit.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "conversion/conversion_workspace.h"
#include "conversion/convert_weight_to_mole.h"
#include "conversion/reference_system.h"
#include "fuzz_check.h"
#include "reference_elimination.h"

namespace {

using mixcal::fuzzing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::int32_t n = 1 + data[0] % 8;
  std::vector<double> values(2 * static_cast<std::size_t>(n), 1.0);
  std::memcpy(values.data(), data + 1, std::min(size - 1, values.size() * sizeof(double)));

  // The same input in two workspaces: one converted, the other only assembled, for the
  // textbook order to solve (the conversion consumes its own mat).
  mixcal::ConversionWorkspace workspace;
  mixcal::ConversionWorkspace assembled;
  if (mixcal::obtain_workspace(n, workspace) != mixcal::StorageStatus::obtained ||
      mixcal::obtain_workspace(n, assembled) != mixcal::StorageStatus::obtained) {
    return 0;
  }
  for (mixcal::ConversionWorkspace* w : {&workspace, &assembled}) {
    for (std::int32_t i = 1; i <= n; ++i) {
      w->molar_weight_array(i) = values[2 * static_cast<std::size_t>(i - 1)];
      w->weight_ratio_array(i, 1) = values[2 * static_cast<std::size_t>(i - 1) + 1];
    }
  }
  const mixcal::SolveStatus status = mixcal::convert_weight_to_mole(workspace);
  check(!status.storage_refused, "the solver's storage for at most 7 equations");
  mixcal::assemble_reference_system(assembled);

  const std::int32_t m = n - 1;
  const auto entries = static_cast<std::size_t>(m) * static_cast<std::size_t>(m);
  std::vector<double> a_reference(assembled.mat.storage.get(),
                                  assembled.mat.storage.get() + entries);
  std::vector<double> x_reference(assembled.weight_ratio_array.column_data(1) + 1,
                                  assembled.weight_ratio_array.column_data(1) + n);
  const std::int32_t reference_step = mixcal::testing::reference_eliminate_and_substitute(
      a_reference.data(), x_reference.data(), m);
  check(status.zero_pivot_step == reference_step, "the same zero-pivot step as the textbook order");
  if (reference_step != 0 || m == 0) {
    return 0;
  }
  check(std::memcmp(&workspace.mole_ratio(2), x_reference.data(),
                    x_reference.size() * sizeof(double)) == 0,
        "the same bits as the textbook order");
  return 0;
}
