#pragma once

// Runs the built program as a user would, with standard output, standard error and the
// exit status captured.

#include <cstddef>
#include <string>
#include <vector>

namespace mixcal::testing {

struct ProgramRun {
  std::string standard_output;
  std::string standard_error;
  int exit_status = -1;        // 128 + signal number when a signal ended the program
  long peak_resident_kib = 0;  // of the largest process the run started
};

struct RunOptions {
  std::string input_path;    // standard input from this file instead of the given text
  std::string output_path;   // standard output to this file (not captured) instead
  std::string shell_prefix;  // before the program on the shell command line, e.g. "ulimit -v 1000;"
  std::string arguments;     // after the program
};

ProgramRun run_program(const std::string& standard_input, const RunOptions& options = {});

// Runs the program with standard output on a pipe whose reading end is already closed.
// `ignore_sigpipe` starts it with SIGPIPE ignored, as some parents leave it.
ProgramRun run_program_into_closed_pipe(const std::string& standard_input, bool ignore_sigpipe);

// One turn of a dialogue held through pipes: wait for `prompt`, then type `answer`.
struct Exchange {
  std::string prompt;
  std::string answer;
};

struct Conversation {
  std::string standard_output;
  int exit_status = -1;
  std::size_t exchanges_completed = 0;  // prompts that came in time and were answered
};

// Runs the program as a driver program would: standard input and output are pipes,
// and each answer is written only once its prompt has been read. A prompt that does
// not arrive within `timeout_ms` ends the conversation and the program is killed.
Conversation converse(const std::vector<Exchange>& exchanges, int timeout_ms);

std::string read_file(const std::string& path);

// Replaces the calling (forked) process with the program, started as the tests start
// it (through the target's emulator where there is one).
[[noreturn]] void exec_program();

}  // namespace mixcal::testing
