#include "console/report_notes.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/field.h"
#include "console/layout.h"
#include "console/program_layouts.h"

namespace mixcal {

namespace {

// The numeric items of the table's row layout, in order: component number, mole
// ratio, weight ratio, molar mass.
struct RowFields {
  LayoutItem number;
  LayoutItem mole_ratio;
  LayoutItem weight_ratio;
  LayoutItem molar_mass;
};

const RowFields& row_fields() {
  static const RowFields fields = [] {
    std::vector<LayoutItem> numeric;
    for (const LayoutItem& item : program_layout(report_row_layout).items) {
      if (item.kind == LayoutItemKind::integer || item.kind == LayoutItemKind::fixed) {
        numeric.push_back(item);
      }
    }
    return RowFields{numeric.at(0), numeric.at(1), numeric.at(2), numeric.at(3)};
  }();
  return fields;
}

std::string shown(double value, const LayoutItem& field) {
  const std::string text = format_fixed_field(value, field.width, field.digits);
  return text.substr(text.find_first_not_of(' '));
}

bool is_asterisks(std::string_view text) { return text.find_first_not_of('*') == text.npos; }

// Every digit a zero: "0.0000" or "-.0000".
bool shows_zero(std::string_view text) { return text.find_first_of("123456789") == text.npos; }

std::string with_digits(const char* format, double value) {
  char text[40];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void add_item(std::string& note, std::string_view name, const std::string& value,
              const std::string& seen) {
  note += note.empty() ? "" : ", ";
  note += std::string(name) + " " + value + " (shown as " + seen + ")";
}

}  // namespace

std::string describe_hidden_row_values(std::int32_t component, double mole_ratio,
                                       double weight_ratio, double molar_mass) {
  const RowFields& fields = row_fields();
  // A ratio that rounds to zero is shown with five significant digits; a number too
  // wide for its column with all the digits it needs.
  const bool present = weight_ratio != 0 && std::isfinite(weight_ratio);
  std::string note;
  const auto check = [&note, present](std::string_view name, double value,
                                      const LayoutItem& field, bool is_ratio) {
    const std::string seen = shown(value, field);
    if (is_asterisks(seen)) {
      add_item(note, name, with_digits("%.10g", value), seen);
    } else if (is_ratio && present && value != 0 && std::isfinite(value) && shows_zero(seen)) {
      add_item(note, name, with_digits("%.5g", value), seen);
    }
  };
  check("mole ratio", mole_ratio, fields.mole_ratio, true);
  check("weight ratio", weight_ratio, fields.weight_ratio, true);
  check("molar mass", molar_mass, fields.molar_mass, false);
  return note.empty() ? note : "component " + std::to_string(component) + ": " + note;
}

std::string describe_hidden_component_numbers(std::int32_t count) {
  const int width = row_fields().number.width;
  std::int32_t first_hidden = 1;
  for (int digit = 0; digit < width; ++digit) {
    first_hidden *= 10;
  }
  if (count < first_hidden) {
    return {};
  }
  const std::string stars(static_cast<std::size_t>(width), '*');
  return "components " + std::to_string(first_hidden) + " to " + std::to_string(count) +
         " are numbered " + stars + " in the table; its rows keep the order of the input";
}

}  // namespace mixcal
