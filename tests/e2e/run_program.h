#pragma once

// Runs the built program as a user would, with standard output, standard error and the
// exit status captured.

#include <string>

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

std::string read_file(const std::string& path);

}  // namespace mixcal::testing
