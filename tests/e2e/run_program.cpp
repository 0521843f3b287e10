/*
 * Starts the program under test in three ways and turns each outcome into captured text and one
 * status number. Batch runs go through a shell command with files for the streams, which are read
 * back once the shell has returned. The closed-pipe run and the dialogue fork instead, because
 * they need control over the descriptors, and replace the child with the program. In a dialogue,
 * reading and answering alternate until a prompt fails to come or the answers run out; the child
 * is then reaped.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "program_under_test.h"

namespace mixcal::testing {

namespace {

// Only makes up a name, such as /tmp/mixcal_e2e_4242_0_in. The process id keeps test processes
// running side by side apart, the counter the calls within one.
std::string temporary_path(const char* role) {
  static int counter = 0;
  return "/tmp/mixcal_e2e_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
         role;
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream file(path, std::ios::binary);
  file << contents;
}

// Gives the shell's convention for both kinds of end, so a signal reads as 128 + n whether the
// shell reported it or the child was waited for directly.
int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return WEXITSTATUS(wait_status);
  }
  if (WIFSIGNALED(wait_status)) {
    return 128 + WTERMSIG(wait_status);
  }
  return -1;
}

// The kernel keeps the maximum over all children waited for so far, so the figure never falls from
// one run to the next.
long peak_resident_of_children_kib() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

}  // namespace

void exec_program() {
  execvp(program_argv[0], const_cast<char* const*>(program_argv));
  // Reached only if the exec failed. Unlike exit, _exit does not flush the buffers or run the exit
  // handlers copied from the test process.
  _exit(127);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

ProgramRun run_program(const std::string& standard_input, const RunOptions& options) {
  std::string input_path = options.input_path;
  if (input_path.empty()) {
    input_path = temporary_path("in");
    write_file(input_path, standard_input);
  }
  const std::string output_path =
      options.output_path.empty() ? temporary_path("out") : options.output_path;
  const std::string error_path = temporary_path("err");
  std::string program;
  for (const char* const* word = program_argv; *word != nullptr; ++word) {
    program += std::string(" '") + *word + "'";
  }
  // The program's words and the paths are quoted, while the prefix and the arguments are left for
  // the shell to interpret. The redirections belong to the program's command, not to a prefix
  // ending in ";".
  const std::string command = "(" + options.shell_prefix + program + " " + options.arguments +
                              " <'" + input_path + "' >'" + output_path + "' 2>'" + error_path +
                              "')";
  ProgramRun run;
  run.exit_status = status_of(std::system(command.c_str()));
  run.peak_resident_kib = peak_resident_of_children_kib();
  run.standard_error = read_file(error_path);
  std::remove(error_path.c_str());
  // A path given by the caller, such as /dev/full, is neither read back nor removed.
  if (options.output_path.empty()) {
    run.standard_output = read_file(output_path);
    std::remove(output_path.c_str());
  }
  if (options.input_path.empty()) {
    std::remove(input_path.c_str());
  }
  return run;
}

ProgramRun run_program_into_closed_pipe(const std::string& standard_input, bool ignore_sigpipe) {
  const std::string input_path = temporary_path("in");
  const std::string error_path = temporary_path("err");
  write_file(input_path, standard_input);
  int pipe_ends[2];
  ProgramRun run;
  if (pipe(pipe_ends) != 0) {
    return run;
  }
  // Closed before the fork, so that no process holds a reading end and the program's writes fail.
  close(pipe_ends[0]);
  const pid_t child = fork();
  if (child == 0) {
    const int input = open(input_path.c_str(), O_RDONLY);
    const int error = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(input, STDIN_FILENO);
    dup2(pipe_ends[1], STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    // Ignored and default dispositions survive exec. The default is set explicitly because
    // converse leaves SIGPIPE ignored in this process.
    std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
    exec_program();
  }
  close(pipe_ends[1]);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  run.exit_status = status_of(wait_status);
  run.standard_error = read_file(error_path);
  std::remove(input_path.c_str());
  std::remove(error_path.c_str());
  return run;
}

Conversation converse(const std::vector<Exchange>& exchanges, int timeout_ms) {
  Conversation conversation;
  int to_program[2];
  int from_program[2];
  if (pipe(to_program) != 0 || pipe(from_program) != 0) {
    return conversation;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(to_program[0], STDIN_FILENO);
    dup2(from_program[1], STDOUT_FILENO);
    // If the child kept this copy, the program would hold its own input open and never see its
    // end.
    close(to_program[1]);
    close(from_program[0]);
    exec_program();
  }
  close(to_program[0]);
  close(from_program[1]);
  // An answer to a program that has already ended must fail, not end the test.
  std::signal(SIGPIPE, SIG_IGN);

  // Reads what the program writes until `wanted` appears after `from`, or the time is up.
  const auto wait_for = [&](const std::string& wanted, std::size_t from) {
    // Searches the collected text again after each read, since a prompt may arrive split over two
    // chunks.
    while (conversation.standard_output.find(wanted, from) == std::string::npos) {
      pollfd readable{from_program[0], POLLIN, 0};
      // The time allowed starts anew with each chunk.
      if (poll(&readable, 1, timeout_ms) <= 0) {
        return false;
      }
      char chunk[4096];
      const ssize_t got = read(from_program[0], chunk, sizeof chunk);
      if (got <= 0) {
        return false;
      }
      conversation.standard_output.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
  };

  std::size_t seen = 0;
  for (const Exchange& exchange : exchanges) {
    if (!wait_for(exchange.prompt, seen)) {
      break;
    }
    // Skips everything read so far, so an earlier copy of a prompt cannot satisfy the next wait.
    seen = conversation.standard_output.size();
    if (write(to_program[1], exchange.answer.data(), exchange.answer.size()) < 0) {
      break;
    }
    ++conversation.exchanges_completed;
  }
  close(to_program[1]);
  if (conversation.exchanges_completed == exchanges.size()) {
    // A NUL byte is not expected in the text, so the wait lasts until the output closes. An empty
    // string would be found at once.
    wait_for(std::string(1, '\0'), seen);  // to the end of the output, or the time limit
  }
  kill(child, SIGKILL);  // no effect once the program has ended
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  conversation.exit_status = status_of(wait_status);
  close(from_program[0]);
  return conversation;
}

}  // namespace mixcal::testing
