#pragma once

// Which instruction sets' kernels this target builds, for kernel_sets.inc and for the
// processor's features (update_kernels.cpp): the x86-64 sets where the compiler can
// build a function for a set the baseline lacks, NEON on every ARM64.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIXCAL_HAS_X86_UPDATE_KERNELS 1
#endif

#if defined(__aarch64__)
#define MIXCAL_HAS_NEON_UPDATE_KERNELS 1
#endif
