#pragma once

// Death tests run their statement in a child process. Where GoogleTest has none (in
// WebAssembly there is no child process to start), each death test skips itself,
// saying why; its statement is still compiled, never run.

#include <gtest/gtest.h>

#if !GTEST_HAS_DEATH_TEST
#define MIXCAL_SKIP_DEATH_TEST(statement)                                                 \
  if (true) {                                                                             \
    GTEST_SKIP() << "a death test needs a child process, which WebAssembly cannot start"; \
  } else                                                                                  \
    statement
#define EXPECT_EXIT(statement, predicate, regex) MIXCAL_SKIP_DEATH_TEST(statement)
#define EXPECT_DEATH(statement, regex) MIXCAL_SKIP_DEATH_TEST(statement)
#endif
