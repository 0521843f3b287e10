#pragma once

namespace mixcal {

// The process exit statuses the program can end with.
enum class ExitStatus : int {
  success = 0,
  fatal_report = 1,     // the program's own fatal report on standard output
  input_error = 2,      // unreadable value or end of input
  storage_failure = 3,  // workspace or solver storage could not be obtained
  output_failure = 4,   // standard output could not be written
};

}  // namespace mixcal
