#pragma once

// The program's own fatal report: a line holding one blank, "Fatal error!", then one
// detail line, all on standard output; the run then ends with ExitStatus::fatal_report.
// Whatever finds a fatal condition ends the run through here.

#include <span>
#include <string_view>

#include "console/layout.h"

namespace mixcal {

// Writes the report with its detail line in `detail_layout` (one of the program's own
// layouts) filled with `detail`, and ends the run.
[[noreturn]] void stop_with_fatal_report(std::string_view detail_layout,
                                         std::span<const FieldValue> detail);

}  // namespace mixcal
