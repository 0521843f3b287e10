#include <gtest/gtest.h>

#include <string>

#include "mixcal/mixcal.h"

namespace mixcal {
namespace {

// The library a program links is the one its header describes (the build checks the
// header's macros against the project's version).
TEST(LibraryVersion, IsTheHeaders) {
  EXPECT_EQ(library_version(), std::to_string(MIXCAL_VERSION_MAJOR) + "." +
                                   std::to_string(MIXCAL_VERSION_MINOR) + "." +
                                   std::to_string(MIXCAL_VERSION_PATCH));
}

}  // namespace
}  // namespace mixcal
