#include "console/output/stop.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "console/terminal/diagnostic.h"
#include "wording/stop_words.h"

namespace mixcal {

void flush_output_or_stop() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && std::ferror(stdout) == 0) {
    return;
  }
  const int error = errno;
#ifdef SIGPIPE
  if (error == EPIPE) {
    // Whoever read the output has gone: end quietly, as a pipeline expects, even when
    // SIGPIPE was ignored by the parent. Windows has no SIGPIPE: there a closed pipe is
    // reported like any other write failure.
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
  }
#endif
  write_diagnostic_line(error != 0
                            ? std::string("cannot write standard output: ") + std::strerror(error)
                            : std::string("cannot write standard output"));
  // The buffered output is already lost; _Exit keeps exit() from trying to flush it again.
  std::_Exit(static_cast<int>(ExitStatus::output_failure));
}

void stop_run(ExitStatus status) {
  flush_output_or_stop();
  std::exit(static_cast<int>(status));
}

void stop_with_message(ExitStatus status, std::string_view message) {
  // What was printed before the failure reaches the console before the message does.
  flush_output_or_stop();
  write_diagnostic_line(message);
  std::exit(static_cast<int>(status));
}

namespace {

[[noreturn]] void stop_for_refused_storage() {
  // The message is written without storage of its own; a refusal while the process
  // exits then ends as C++ ends it rather than calling this again.
  std::set_new_handler(nullptr);
  stop_with_message(ExitStatus::storage_failure, storage_refused_words);
}

}  // namespace

void stop_when_storage_is_refused() { std::set_new_handler(stop_for_refused_storage); }

}  // namespace mixcal
