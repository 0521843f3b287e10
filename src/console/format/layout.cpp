/*
 * Turns the text notation of a layout into a list of items, and turns such a list plus values into
 * one line of output. Parsing walks the text between the parentheses with a single position, which
 * the item readers share by reference and move past whatever they accept. The bounds checked while
 * parsing are the ones the field formatters rely on. Formatting then goes through the items in
 * order and draws values from the span as it meets items that need one. Broken notation comes back
 * as an error text from the parser, while misuse by the program itself aborts.
 */
#include "console/format/layout.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/format/field.h"
#include "console/terminal/diagnostic.h"

namespace mixcal {

namespace {

// Reads the unsigned number at text[pos], advancing pos; nullopt when there is none
// or it exceeds `limit`.
std::optional<int> read_count(std::string_view text, std::size_t& pos, int limit) {
  if (pos >= text.size() || std::isdigit(static_cast<unsigned char>(text[pos])) == 0) {
    return std::nullopt;
  }
  int count = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) != 0) {
    count = count * 10 + (text[pos] - '0');
    // Testing after each digit keeps count too small to overflow, however many digits follow: with
    // a limit of 30, "315" is refused at 31.
    if (count > limit) {
      return std::nullopt;
    }
    ++pos;
  }
  return count;
}

// One item, read from text[pos] on, or the rule it breaks.
struct ItemOrError {
  std::optional<LayoutItem> item;
  // Points to a string literal when item is empty, so nobody has to free it; null on success.
  const char* error = nullptr;
};

ItemOrError read_literal(std::string_view text, std::size_t& pos) {
  LayoutItem item{LayoutItemKind::literal, 0, 0, {}};
  ++pos;  // opening apostrophe
  while (pos < text.size()) {
    if (text[pos] == '\'') {
      // A doubled apostrophe is looked for before a closing one, so 'it''s' gives it's. Commas and
      // parentheses inside the literal are kept as plain text.
      if (pos + 1 < text.size() && text[pos + 1] == '\'') {
        item.literal += '\'';
        pos += 2;
        continue;
      }
      ++pos;
      return {item};
    }
    item.literal += text[pos++];
  }
  return {std::nullopt, "a literal has no closing apostrophe"};
}

ItemOrError read_item(std::string_view text, std::size_t& pos) {
  // Catches "()", a doubled comma and a comma just before the closing parenthesis.
  if (pos >= text.size() || text[pos] == ',') {
    return {std::nullopt, "an item is missing"};
  }
  if (text[pos] == '\'') {
    return read_literal(text, pos);
  }
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
  if (letter == 'A') {
    ++pos;
    return {LayoutItem{LayoutItemKind::text, 0, 0, {}}};
  }
  if (letter == 'I' || letter == 'F') {
    ++pos;
    const std::optional<int> width = read_count(text, pos, max_field_width);
    if (!width || *width == 0) {
      return {std::nullopt, "I and F need a width from 1 to 30"};
    }
    if (letter == 'I') {
      return {LayoutItem{LayoutItemKind::integer, *width, 0, {}}};
    }
    if (pos >= text.size() || text[pos] != '.') {
      return {std::nullopt, "F needs a point and a number of decimals after its width"};
    }
    ++pos;
    const std::optional<int> digits = read_count(text, pos, max_fixed_digits);
    if (!digits) {
      return {std::nullopt, "F needs a number of decimals from 0 to 9 after its point"};
    }
    // The point takes a column too, so F4.3 is accepted and F4.4 is refused.
    if (*digits >= *width) {
      return {std::nullopt, "F needs fewer decimals than its width"};
    }
    return {LayoutItem{LayoutItemKind::fixed, *width, *digits, {}}};
  }
  if (std::isdigit(static_cast<unsigned char>(text[pos])) == 0) {
    return {std::nullopt, "an item is nX, Iw, Fw.d, A or a literal between apostrophes"};
  }
  // nX: a count of blanks
  const std::optional<int> blanks = read_count(text, pos, 9999);
  if (!blanks || *blanks == 0) {
    return {std::nullopt, "X needs a count of blanks from 1 to 9999"};
  }
  if (pos >= text.size() || std::toupper(static_cast<unsigned char>(text[pos])) != 'X') {
    return {std::nullopt, "a count is followed by X"};
  }
  ++pos;
  return {LayoutItem{LayoutItemKind::blanks, *blanks, 0, {}}};
}

[[noreturn]] void misused_layout(const char* what) {
  write_diagnostic_line(std::string("internal error: ") + what);
  std::abort();
}

}  // namespace

ParsedLayout parse_layout(std::string_view text) {
  // The size is tested first because front and back need a non-empty view.
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
    return {{}, "a layout is enclosed in parentheses"};
  }
  const std::string_view inside = text.substr(1, text.size() - 2);
  ParsedLayout parsed;
  std::size_t pos = 0;
  // Columns count from 1, the opening parenthesis first.
  const auto at = [](std::size_t column, const char* rule) {
    // One of the two added columns makes the count start at 1, the other stands for the opening
    // parenthesis. In "(I2,F4.4)" the bad item starts at offset 3 inside, which is column 5.
    return "column " + std::to_string(column + 2) + ": " + rule;
  };
  while (true) {
    const std::size_t start = pos;
    ItemOrError read = read_item(inside, pos);
    if (!read.item) {
      // Reports where the item starts, since pos may already be partway through it. Items read
      // earlier stay in the layout, so callers must test error before using it.
      parsed.error = at(start, read.error);
      return parsed;
    }
    parsed.layout.items.push_back(std::move(*read.item));
    if (pos == inside.size()) {
      return parsed;
    }
    if (inside[pos] != ',') {
      parsed.error = at(pos, "items are separated by commas");
      return parsed;
    }
    // After a comma the loop always reads another item, so a trailing comma is an error and not a
    // quiet end.
    ++pos;
  }
}

Layout program_layout(std::string_view text) {
  ParsedLayout parsed = parse_layout(text);
  if (!parsed.error.empty()) {
    misused_layout(("malformed layout: " + parsed.error).c_str());
  }
  return std::move(parsed.layout);
}

std::string format_layout(const Layout& layout, std::span<const FieldValue> values) {
  std::string line;
  std::size_t next_value = 0;
  // Hands out the next value by reference into the caller's span, so the pointers taken from it
  // below stay valid.
  auto take = [&]() -> const FieldValue& {
    if (next_value >= values.size()) {
      misused_layout("a layout item has no value");
    }
    return values[next_value++];
  };
  for (const LayoutItem& item : layout.items) {
    switch (item.kind) {
      case LayoutItemKind::blanks:
        line.append(static_cast<std::size_t>(item.width), ' ');
        break;
      case LayoutItemKind::literal:
        line += item.literal;
        break;
      case LayoutItemKind::integer: {
        const auto* value = std::get_if<std::int32_t>(&take());
        if (value == nullptr) {
          misused_layout("an integer item was given another kind of value");
        }
        // A number too wide for its field comes back as asterisks, 123 in I2 as "**", so later
        // items keep their columns.
        line += format_integer_field(*value, item.width);
        break;
      }
      case LayoutItemKind::fixed: {
        const auto* value = std::get_if<double>(&take());
        if (value == nullptr) {
          misused_layout("a fixed-point item was given another kind of value");
        }
        line += format_fixed_field(*value, item.width, item.digits);
        break;
      }
      case LayoutItemKind::text: {
        const auto* value = std::get_if<std::string_view>(&take());
        if (value == nullptr) {
          misused_layout("a text item was given another kind of value");
        }
        line += *value;
        break;
      }
    }
  }
  // Blanks and literals take no value: "(I2,1X,A)" needs exactly two, and a third would abort
  // here.
  if (next_value != values.size()) {
    misused_layout("more values than layout items");
  }
  return line;
}

}  // namespace mixcal
