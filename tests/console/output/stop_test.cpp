#include "console/output/stop.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <string>

#include "death_tests.h"

namespace mixcal {
namespace {

#ifndef _WIN32
// Standard output on a non-blocking pipe that is full: the write behind a buffered
// line fails once with EAGAIN, then the reader drains the pipe and later writes go
// through. The lost line must still make the run fail.
[[noreturn]] void lose_a_write_then_recover() {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0 || dup2(pipe_ends[1], STDOUT_FILENO) < 0) {
    std::_Exit(90);
  }
  fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
  fcntl(pipe_ends[0], F_SETFL, fcntl(pipe_ends[0], F_GETFL) | O_NONBLOCK);
  const std::string chunk(4096, 'x');
  while (write(STDOUT_FILENO, chunk.data(), chunk.size()) > 0) {
  }
  if (errno != EAGAIN) {
    std::_Exit(91);
  }
  // More than the stream's buffer, so that the stream writes, and fails, on its own.
  std::fputs(std::string(3 * BUFSIZ, 'y').c_str(), stdout);
  if (std::ferror(stdout) == 0) {
    std::_Exit(92);
  }
  char drained[4096];
  while (read(pipe_ends[0], drained, sizeof drained) > 0) {
  }
  stop_run(ExitStatus::success);
}

#endif

TEST(StopRunDeathTest, AWriteErrorThatLaterClearsStillEndsWithStatus4) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a non-blocking pipe, which Windows does not have";
#else
  EXPECT_EXIT(lose_a_write_then_recover(), ::testing::ExitedWithCode(4),
              "^mixcal: cannot write standard output");
#endif
}

}  // namespace
}  // namespace mixcal
