#include "run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mixcal::testing {

namespace {

std::string temporary_path(const char* role) {
  static int counter = 0;
  return "/tmp/mixcal_e2e_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + role;
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

ProgramRun run_program(const std::string& standard_input, const std::string& shell_prefix,
                       const std::string& arguments) {
  const std::string input_path = temporary_path("in");
  const std::string output_path = temporary_path("out");
  const std::string error_path = temporary_path("err");
  {
    std::ofstream input(input_path, std::ios::binary);
    input << standard_input;
  }
  const std::string command = "(" + shell_prefix + " '" MIXCAL_BINARY "' " + arguments + " <'" + input_path + "' >'" +
                              output_path + "' 2>'" + error_path + "')";
  const int status = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(status)) {
    run.exit_status = WEXITSTATUS(status);
  }
  run.standard_output = read_file(output_path);
  run.standard_error = read_file(error_path);
  std::remove(input_path.c_str());
  std::remove(output_path.c_str());
  std::remove(error_path.c_str());
  return run;
}

}  // namespace mixcal::testing
