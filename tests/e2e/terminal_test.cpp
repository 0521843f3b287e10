// The program on a terminal, through a pseudo-terminal: what the user pasted ahead of a
// line the program refuses must not reach the shell that gets the terminal back, and a
// long solve shows how far it is on a terminal, and only there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "run_program.h"

namespace mixcal {
namespace {

// Waits for `child` to end, at most `limit_ms`, meanwhile reading what it writes to
// `reading` (non-blocking) into `collected`, so that the program never blocks on it.
// Returns the exit status, or -1 when the program was killed for taking too long.
int wait_while_draining(pid_t child, int reading, int limit_ms, std::string& collected) {
  fcntl(reading, F_SETFL, O_NONBLOCK);
  const auto drain = [&] {
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(reading, chunk, sizeof chunk)) > 0) {
      collected.append(chunk, static_cast<std::size_t>(got));
    }
  };
  int wait_status = 0;
  for (int waited_ms = 0; waitpid(child, &wait_status, WNOHANG) == 0; waited_ms += 10) {
    if (waited_ms > limit_ms) {
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      ADD_FAILURE() << "the program did not end";
      return -1;
    }
    drain();
    usleep(10000);
  }
  drain();
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// The lines left unread on the terminal once the program has ended on `pasted`.
struct TerminalRun {
  int exit_status = -1;
  std::string left_unread;
};

// Standard input is the terminal; standard output and standard error are the terminal
// too, or with `output_to_file` go to a file, as with `mixcal > table.txt`.
TerminalRun run_on_terminal(const std::string& pasted, bool output_to_file = false) {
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
  const std::string output_path = "/tmp/mixcal_e2e_terminal_" + std::to_string(getpid()) + "_out";
  const pid_t child = fork();
  if (child == 0) {
    const int output =
        output_to_file ? open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : terminal;
    dup2(terminal, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    close(controller);
    testing::exec_program();
  }
  // What the program writes and the terminal echoes is drained, so that neither blocks.
  std::string shown;
  run.exit_status = wait_while_draining(child, controller, 20000, shown);
  // The shell would read next: whatever the terminal still holds.
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  char chunk[4096];
  ssize_t got = 0;
  while ((got = read(terminal, chunk, sizeof chunk)) > 0) {
    run.left_unread.append(chunk, static_cast<std::size_t>(got));
  }
  close(terminal);
  close(controller);
  std::remove(output_path.c_str());
  return run;
}

TEST(Terminal, LinesPastedAheadOfAnInputErrorAreDiscarded) {
  // The input is what decides: standard output may be the terminal or a file.
  for (const bool output_to_file : {false, true}) {
    const TerminalRun run = run_on_terminal("2\n10 abc\necho pasted line\nls\n", output_to_file);
    EXPECT_EQ(run.exit_status, 2) << "output to a file: " << output_to_file;
    EXPECT_EQ(run.left_unread, "") << "output to a file: " << output_to_file;
  }
}

TEST(Terminal, ACompletedRunLeavesWhatFollowsForTheShell) {
  // Only a failed run discards: after the final Enter the rest is the user's.
  const TerminalRun run = run_on_terminal("1\n18 0.7\n\necho next command\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.left_unread, "echo next command\n");
}

// Standard input and output are files; standard error is a terminal or a pipe, and
// everything written to it is collected.
struct ErrorStreamRun {
  int exit_status = -1;
  std::string standard_output;
  std::string standard_error;  // as the terminal shows it: line ends as CR LF
};

enum class ErrorStream { terminal, pipe };

ErrorStreamRun run_with_standard_error_on(ErrorStream kind, const std::string& input) {
  ErrorStreamRun run;
  int reading = -1;
  int writing = -1;
  if (kind == ErrorStream::terminal) {
    if (openpty(&reading, &writing, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "openpty failed";
      return run;
    }
  } else {
    int ends[2];
    if (pipe(ends) != 0) {
      ADD_FAILURE() << "pipe failed";
      return run;
    }
    reading = ends[0];
    writing = ends[1];
  }
  const std::string input_path = "/tmp/mixcal_e2e_progress_" + std::to_string(getpid()) + "_in";
  const std::string output_path = input_path + "_out";
  if (std::FILE* file = std::fopen(input_path.c_str(), "wb")) {
    std::fwrite(input.data(), 1, input.size(), file);
    std::fclose(file);
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(open(input_path.c_str(), O_RDONLY), STDIN_FILENO);
    dup2(open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    dup2(writing, STDERR_FILENO);
    close(reading);
    testing::exec_program();
  }
  close(writing);
  run.exit_status = wait_while_draining(child, reading, 300000, run.standard_error);
  close(reading);
  run.standard_output = testing::read_file(output_path);
  std::remove(input_path.c_str());
  std::remove(output_path.c_str());
  return run;
}

// A mixture of `count` components whose table needs no note on its ratios.
std::string mixture(int count) {
  std::string input = std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) {
    input += std::to_string(10 + i % 50) + " 1\n";
  }
  return input + "\n";
}

std::string as_terminal_shows(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    shown += c == '\n' ? "\r\n" : std::string(1, c);
  }
  return shown;
}

// The line is cleared before whatever follows the solve: the table, or the report of a
// zero pivot (two massless components stop the solve a few panels in). Both systems
// have 2000 equations, where the line is shown however fast the machine: below that
// it waits for a solve on its way to take a second, which a fast one may not be.
TEST(Terminal, ALongSolveShowsHowFarItIsAndClearsTheLineBeforeWhatFollows) {
  if (MIXCAL_TESTS_EMULATED) {
    GTEST_SKIP() << "a solve of 2000 equations takes minutes under an emulator";
  }
  std::string zero_pivot = "2001\n";
  for (int i = 1; i <= 2001; ++i) {
    zero_pivot += i == 50 || i == 51 ? "0 1\n" : std::to_string(10 + i % 50) + " 1\n";
  }
  zero_pivot += "\n";
  struct Case {
    const char* name;
    std::string input;
    int status;
    const char* line_start;
  };
  const Case cases[] = {
      {"a table", mixture(2001), 0, "\rmixcal: solving 2000 equations: "},
      {"a zero pivot", zero_pivot, 1, "\rmixcal: solving 2000 equations: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ProgramRun plain = testing::run_program(c.input);
    const ErrorStreamRun run = run_with_standard_error_on(ErrorStream::terminal, c.input);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.standard_output, plain.standard_output);

    // What a run without a terminal writes, with progress lines in one place, each
    // starting with a carriage return, then one run of blanks between two carriage
    // returns that covers the last of them.
    const std::string& shown = run.standard_error;
    const std::size_t first_line = shown.find(c.line_start);
    ASSERT_NE(first_line, std::string::npos) << shown.substr(0, 400);
    const std::size_t last_line = shown.rfind(c.line_start);
    const std::size_t clear = shown.find('\r', last_line + 1);
    ASSERT_NE(clear, std::string::npos);
    const std::size_t cleared = shown.find('\r', clear + 1);
    ASSERT_NE(cleared, std::string::npos);
    const std::string last_text = shown.substr(last_line + 1, clear - last_line - 1);
    EXPECT_NE(last_text.find(" %"), std::string::npos) << last_text;
    EXPECT_EQ(shown.substr(clear + 1, cleared - clear - 1), std::string(last_text.size(), ' '));
    EXPECT_EQ(shown.substr(0, first_line) + shown.substr(cleared + 1),
              as_terminal_shows(plain.standard_error));
  }
}

TEST(Terminal, NoProgressLineOnAPipeOrForASmallMixture) {
  if (!MIXCAL_TESTS_EMULATED) {
    const std::string large = mixture(2000);
    const ErrorStreamRun on_pipe = run_with_standard_error_on(ErrorStream::pipe, large);
    EXPECT_EQ(on_pipe.exit_status, 0);
    EXPECT_EQ(on_pipe.standard_error, testing::run_program(large).standard_error);
  }
  const ErrorStreamRun small = run_with_standard_error_on(ErrorStream::terminal, mixture(3));
  EXPECT_EQ(small.exit_status, 0);
  EXPECT_EQ(small.standard_error, "");
}

}  // namespace
}  // namespace mixcal
