#include "console/report/report_table.h"

#include <array>
#include <vector>

#include "console/format/field.h"
#include "console/output/output_lines.h"

namespace mixcal {

const ReportRowFields& report_row_fields() {
  static const ReportRowFields fields = [] {
    std::vector<LayoutItem> numeric;
    for (const LayoutItem& item : program_layout(report_row_layout).items) {
      if (item.kind == LayoutItemKind::integer || item.kind == LayoutItemKind::fixed) {
        numeric.push_back(item);
      }
    }
    return ReportRowFields{numeric.at(0), numeric.at(1), numeric.at(2), numeric.at(3)};
  }();
  return fields;
}

std::string shown_in_field(double value, const LayoutItem& field) {
  const std::string text = format_fixed_field(value, field.width, field.digits);
  return text.substr(text.find_first_not_of(' '));
}

std::int32_t first_hidden_component_number() {
  std::int32_t first_hidden = 1;
  for (int digit = 0; digit < report_row_fields().number.width; ++digit) {
    first_hidden *= 10;
  }
  return first_hidden;
}

void write_report_table(const ReportValues& values) {
  static const Layout row_layout = program_layout(report_row_layout);
  write_empty_line();
  write_free_form_line(report_dash_line);
  write_free_form_line(report_header_line);
  write_free_form_line(report_dash_line);
  for (std::size_t i = 0; i < values.mole_ratio.size(); ++i) {
    const std::array<FieldValue, 4> row{static_cast<std::int32_t>(i + 1), values.mole_ratio[i],
                                        values.weight_ratio[i], values.molar_mass[i]};
    write_fixed_layout_line(row_layout, row);
  }
  write_free_form_line(report_dash_line);
}

}  // namespace mixcal
