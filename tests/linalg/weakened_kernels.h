#pragma once

// The fast variants built again with their margins weakened (half the update's, none
// for the quotient), which must let wrong results through on the operands the margins
// are there for: the negative controls that show the tests reach those operands.

#include <vector>

#include "linalg/kernels/update_kernels.h"

namespace mixcal::testing {

// A weakened variant has the same form as the shipped one.
using WeakenedKernels = UpdateKernels;

// The weakened form of each fast variant a CPU with `features` runs (`split`, then the
// fused ones, as update_kernels_for lists them).
std::vector<WeakenedKernels> weakened_kernels_for(const CpuFeatures& features);

}  // namespace mixcal::testing
