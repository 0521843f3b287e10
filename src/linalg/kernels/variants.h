#pragma once

// The fast variants of each instruction set (kernel_sets.inc), for update_kernels.cpp to
// choose from.

#include <vector>

#include "linalg/kernels/update_kernels.h"

namespace mixcal {

// Those a processor with `features` runs, in the order kernel_sets.inc lists them.
std::vector<UpdateKernels> fast_update_kernels_for(const CpuFeatures& features);

}  // namespace mixcal
