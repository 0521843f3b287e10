#pragma once

// Ending the run. Every way out of the process goes through here, so that output that
// could not be written is never reported as success. Only a programming error aborts
// instead: a layout of the program's own that is malformed or given the wrong values
// (format/layout.cpp), or the reader giving back more input than it read ahead
// (input/free_form_reader.cpp).

#include <string_view>

#include "console/output/exit_status.h"

namespace mixcal {

// Flushes standard output; when anything written to it was lost, reports that on
// standard error and stops with ExitStatus::output_failure instead.
void flush_output_or_stop();

// Flushes standard output and ends the process with `status`.
[[noreturn]] void stop_run(ExitStatus status);

// Writes "mixcal: <message>" on standard error and ends the process with `status`.
[[noreturn]] void stop_with_message(ExitStatus status, std::string_view message);

// From here on, storage refused to any allocation of the program's (a line of text, a
// list of warnings) ends the run as refused storage for the workspace does, with
// ExitStatus::storage_failure, never as an abort (the message needs no storage).
void stop_when_storage_is_refused();

}  // namespace mixcal
