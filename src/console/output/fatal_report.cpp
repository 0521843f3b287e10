#include "console/output/fatal_report.h"

#include <array>

#include "console/output/output_lines.h"
#include "console/output/program_layouts.h"
#include "console/output/stop.h"

namespace mixcal {

void stop_with_fatal_report(std::string_view detail_layout, std::span<const FieldValue> detail,
                            std::string_view reason) {
  static const Layout heading_layout = program_layout(fatal_report_layout);
  for (std::string_view line : {" ", "Fatal error!"}) {
    const std::array<FieldValue, 1> text{line};
    write_fixed_layout_line(heading_layout, text);
  }
  write_fixed_layout_line(program_layout(detail_layout), detail);
  stop_with_message(ExitStatus::fatal_report, reason);
}

}  // namespace mixcal
