// The program on a terminal, through a pseudo-terminal: what the user pasted ahead of a
// line the program refuses must not reach the shell that gets the terminal back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "run_program.h"

namespace mixcal {
namespace {

// The lines left unread on the terminal once the program has ended on `pasted`.
struct TerminalRun {
  int exit_status = -1;
  std::string left_unread;
};

TerminalRun run_on_terminal(const std::string& pasted) {
  TerminalRun run;
  int controller = -1;
  int terminal = -1;
  if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty failed";
    return run;
  }
  // Everything is typed before the program starts, as a paste into a busy terminal.
  if (write(controller, pasted.data(), pasted.size()) != static_cast<ssize_t>(pasted.size())) {
    ADD_FAILURE() << "could not type into the terminal";
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    dup2(terminal, STDERR_FILENO);
    close(controller);
    testing::exec_program();
  }
  int wait_status = 0;
  for (int waited_ms = 0; waitpid(child, &wait_status, WNOHANG) == 0; waited_ms += 10) {
    if (waited_ms > 20000) {
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      ADD_FAILURE() << "the program did not end";
      break;
    }
    // What the program writes and the terminal echoes is drained, so that neither blocks.
    fcntl(controller, F_SETFL, O_NONBLOCK);
    char chunk[4096];
    while (read(controller, chunk, sizeof chunk) > 0) {
    }
    usleep(10000);
  }
  run.exit_status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  // The shell would read next: whatever the terminal still holds.
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  char chunk[4096];
  ssize_t got = 0;
  while ((got = read(terminal, chunk, sizeof chunk)) > 0) {
    run.left_unread.append(chunk, static_cast<std::size_t>(got));
  }
  close(terminal);
  close(controller);
  return run;
}

TEST(Terminal, LinesPastedAheadOfAnInputErrorAreDiscarded) {
  const TerminalRun run = run_on_terminal("2\n10 abc\necho pasted line\nls\n");
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.left_unread, "");
}

TEST(Terminal, ACompletedRunLeavesWhatFollowsForTheShell) {
  // Only a failed run discards: after the final Enter the rest is the user's.
  const TerminalRun run = run_on_terminal("1\n18 0.7\n\necho next command\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.left_unread, "echo next command\n");
}

}  // namespace
}  // namespace mixcal
