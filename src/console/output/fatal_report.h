#pragma once

// The program's own fatal report: a line holding one blank, "Fatal error!", then one
// detail line, all on standard output, and the reason as one line on standard error
// (which may not be where standard output goes); the run then ends with
// ExitStatus::fatal_report. Whatever finds a fatal condition ends the run through here.

#include <span>
#include <string_view>

#include "console/format/layout.h"

namespace mixcal {

// Writes the report with its detail line in `detail_layout` (one of the program's own
// layouts) filled with `detail`, then "mixcal: <reason>" on standard error, and ends
// the run.
[[noreturn]] void stop_with_fatal_report(std::string_view detail_layout,
                                         std::span<const FieldValue> detail,
                                         std::string_view reason);

}  // namespace mixcal
