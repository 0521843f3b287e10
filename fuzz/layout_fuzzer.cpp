// Formats arbitrary integers and doubles in every layout the program writes, and
// arbitrary layout text with values of the kinds it asks for. Checks that every field
// has its width, holds only the characters it may, and that a fixed-point field that
// shows a number shows the value correctly rounded.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/format/field.h"
#include "console/format/layout.h"
#include "console/output/program_layouts.h"
#include "console/report/report_table.h"
#include "fuzz_check.h"

namespace {

using mixcal::fuzzing::check;

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  template <typename T>
  T take() {
    T value{};
    const std::size_t n = std::min(sizeof(T), size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

void check_integer_field(const std::string& field, std::int32_t value, int width) {
  check(field.size() == static_cast<std::size_t>(width), "an integer field has its width");
  if (field == std::string(field.size(), '*')) {
    check(std::to_string(value).size() > field.size(),
          "asterisks only when the value does not fit");
    return;
  }
  check(std::strtol(field.c_str(), nullptr, 10) == value, "an integer field shows its value");
}

void check_fixed_field(const std::string& field, double value, int width, int digits) {
  check(field.size() == static_cast<std::size_t>(width), "a fixed field has its width");
  const std::size_t start = field.find_first_not_of(' ');
  check(start != std::string::npos, "a fixed field is never blank");
  const std::string text = field.substr(start);
  if (text == std::string(text.size(), '*')) {
    check(start == 0, "asterisks fill the whole field");
    return;
  }
  if (std::isnan(value) || std::isinf(value)) {
    check(text == (std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf"), "non-finite words");
    return;
  }
  check(text.find_first_not_of("-0123456789.") == std::string::npos, "a number's characters");
  const std::size_t point = text.find('.');
  check(point != std::string::npos && text.size() - point - 1 == static_cast<std::size_t>(digits),
        "a number has its decimals");
  check((text[0] == '-') == std::signbit(value), "the sign follows the value's sign bit");
  // The shown number is within half a unit of the last decimal of the exact value.
  const long double shown = std::strtold(text.c_str(), nullptr);
  const long double error = std::fabs(shown - static_cast<long double>(value));
  check(error <= 0.5L * std::pow(10.0L, -digits) * (1 + 1e-15L), "correctly rounded");
}

void check_program_layouts(Bytes& bytes) {
  static const mixcal::Layout prompt = mixcal::program_layout(mixcal::component_prompt_layout);
  static const mixcal::Layout row = mixcal::program_layout(mixcal::report_row_layout);
  static const mixcal::Layout pivot = mixcal::program_layout(mixcal::zero_pivot_layout);

  const auto number = bytes.take<std::int32_t>();
  const std::array<double, 3> reals{bytes.take<double>(), bytes.take<double>(),
                                    bytes.take<double>()};

  const std::array<mixcal::FieldValue, 1> prompt_values{number};
  const std::string prompt_line = mixcal::format_layout(prompt, prompt_values);
  check(prompt_line.size() == 51, "a prompt is 51 columns");
  check_integer_field(prompt_line.substr(49), number, 2);

  const std::array<mixcal::FieldValue, 4> row_values{number, reals[0], reals[1], reals[2]};
  const std::string row_line = mixcal::format_layout(row, row_values);
  check(row_line.size() == 50, "a report row is 50 columns");
  check(row_line.substr(0, 5) == "     " && row_line.substr(7, 9) == std::string(9, ' ') &&
            row_line.substr(22, 8) == std::string(8, ' ') &&
            row_line.substr(36, 7) == std::string(7, ' '),
        "blanks between the fields");
  check_integer_field(row_line.substr(5, 2), number, 2);
  check_fixed_field(row_line.substr(16, 6), reals[0], 6, 4);
  check_fixed_field(row_line.substr(30, 6), reals[1], 6, 4);
  check_fixed_field(row_line.substr(43, 7), reals[2], 7, 2);

  const std::array<mixcal::FieldValue, 2> pivot_values{std::string_view("  Zero pivot on step "),
                                                       number};
  const std::string pivot_line = mixcal::format_layout(pivot, pivot_values);
  check(pivot_line.size() == 29, "a zero-pivot line is 29 columns");
  check_integer_field(pivot_line.substr(21), number, 8);
}

void check_arbitrary_layout(Bytes& bytes) {
  const std::string text(reinterpret_cast<const char*>(bytes.data), bytes.size);
  const mixcal::ParsedLayout parsed = mixcal::parse_layout(text);
  if (!parsed.error.empty()) {
    return;
  }
  const mixcal::Layout* layout = &parsed.layout;
  std::vector<mixcal::FieldValue> values;
  for (const mixcal::LayoutItem& item : layout->items) {
    if (item.kind == mixcal::LayoutItemKind::integer) {
      values.emplace_back(static_cast<std::int32_t>(item.width * 1234567));
    } else if (item.kind == mixcal::LayoutItemKind::fixed) {
      values.emplace_back(-1.0 / 3.0 * item.width);
    } else if (item.kind == mixcal::LayoutItemKind::text) {
      values.emplace_back(std::string_view("text"));
    }
  }
  const std::string line = mixcal::format_layout(*layout, values);
  std::size_t expected = 0;
  for (const mixcal::LayoutItem& item : layout->items) {
    expected += item.kind == mixcal::LayoutItemKind::literal ? item.literal.size()
                : item.kind == mixcal::LayoutItemKind::text  ? 4
                                                             : static_cast<std::size_t>(item.width);
  }
  check(line.size() == expected, "a line is as wide as its items");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  Bytes bytes{data + 1, size - 1};
  if (data[0] % 2 == 0) {
    check_program_layouts(bytes);
  } else {
    check_arbitrary_layout(bytes);
  }
  return 0;
}
