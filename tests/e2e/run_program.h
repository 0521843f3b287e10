#pragma once

// Runs the built program as a user would: a given standard input, with standard output,
// standard error and the exit status captured.

#include <string>

namespace mixcal::testing {

struct ProgramRun {
  std::string standard_output;
  std::string standard_error;
  int exit_status = -1;  // 128 + signal number when a signal ended the program
};

// `shell_prefix` goes before the program in the shell command line, for example
// "ulimit -v 1000000;"; `arguments` after it.
ProgramRun run_program(const std::string& standard_input, const std::string& shell_prefix = "",
                       const std::string& arguments = "");

std::string read_file(const std::string& path);

}  // namespace mixcal::testing
