#include "console/report/report_table.h"

#include <array>
#include <vector>

#include "console/format/field.h"
#include "console/output/output_lines.h"
#include "console/terminal/web_page.h"
#include "text/json_text.h"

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

std::string report_rows_json(const ReportValues& values) {
  const ReportRowFields& fields = report_row_fields();
  std::string json = "{\"rows\":[";
  for (std::size_t i = 0; i < values.mole_ratio.size(); ++i) {
    json += i == 0 ? "[" : ",[";
    json += json_string(std::to_string(i + 1)) + ",";
    json += json_string(shown_in_field(values.mole_ratio[i], fields.mole_ratio)) + ",";
    json += json_string(shown_in_field(values.weight_ratio[i], fields.weight_ratio)) + ",";
    json += json_string(shown_in_field(values.molar_mass[i], fields.molar_mass)) + "]";
  }
  return json + "]}";
}

void write_report_table(const ReportValues& values) {
  static const Layout row_layout = program_layout(report_row_layout);
  write_empty_line();
  // The page copies the table as text from what is written between this and its rows.
  if (page_listens()) {
    tell_page_data(R"({"table":"begins"})");
  }
  write_free_form_line(report_dash_line);
  write_free_form_line(report_header_line);
  write_free_form_line(report_dash_line);
  for (std::size_t i = 0; i < values.mole_ratio.size(); ++i) {
    const std::array<FieldValue, 4> row{static_cast<std::int32_t>(i + 1), values.mole_ratio[i],
                                        values.weight_ratio[i], values.molar_mass[i]};
    write_fixed_layout_line(row_layout, row);
  }
  write_free_form_line(report_dash_line);
  if (page_listens()) {
    tell_page_data(report_rows_json(values));
  }
}

}  // namespace mixcal
