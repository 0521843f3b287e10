/*
 * Hands callers the version text that the build must define.
 */
#include "mixcal/mixcal.h"

#ifndef MIXCAL_VERSION
#error "the build gives MIXCAL_VERSION, the project's version"
#endif

namespace mixcal {

std::string_view library_version() { return MIXCAL_VERSION; }

}  // namespace mixcal
