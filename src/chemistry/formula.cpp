#include "chemistry/formula.h"

#include <cstddef>
#include <span>
#include <variant>

#include "chemistry/utf8_text.h"

namespace mixcal {

namespace {

bool is_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char32_t c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_dot(char32_t c) { return c == U'\u00B7' || c == U'\u22C5' || c == '*' || c == '.'; }
bool is_opening(char32_t c) { return c == '(' || c == '['; }
bool is_closing(char32_t c) { return c == ')' || c == ']'; }
char32_t closing_of(char32_t opening) { return opening == '(' ? ')' : ']'; }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// What could not be read, and the column it begins at (0 for the whole formula).
struct ReadError {
  std::int32_t column = 0;
  std::string message;
};

// A part of the formula read, or why it could not be.
template <class T>
using Read = std::variant<T, ReadError>;

template <class T>
const ReadError* error_in(const Read<T>& read) {
  return std::get_if<ReadError>(&read);
}

using Counts = std::vector<ElementCount>;

// The formula's characters (blanks left out) and how far they are read.
struct Cursor {
  std::span<const TextChar> chars;
  std::int32_t columns = 0;  // of the whole formula, blanks included
  std::size_t at = 0;
  int depth = 0;  // brackets open

  bool at_end() const { return at >= chars.size(); }
  char32_t peek(std::size_t ahead = 0) const {
    return at + ahead < chars.size() ? chars[at + ahead].code : U'\0';
  }
  // The column of the next character, or the one after the formula at its end.
  std::int32_t column() const { return at_end() ? columns + 1 : chars[at].column; }
};

// Each bracket is a call deeper: a bound keeps any text from exhausting the stack.
constexpr int max_depth = 32;

std::optional<ReadError> add(Counts& counts, const Element* element, ExactDecimal count) {
  for (ElementCount& known : counts) {
    if (known.element == element) {
      const std::optional<ExactDecimal> sum = plus(known.count, count);
      if (!sum) {
        return ReadError{0, "the counts are too large to add up exactly"};
      }
      known.count = *sum;
      return std::nullopt;
    }
  }
  counts.push_back({element, count});
  return std::nullopt;
}

std::optional<ReadError> add_all(Counts& counts, const Counts& more, ExactDecimal times_count) {
  for (const ElementCount& part : more) {
    const std::optional<ExactDecimal> product = times(part.count, times_count);
    if (!product) {
      return ReadError{0, "the counts are too large to multiply exactly"};
    }
    if (std::optional<ReadError> error = add(counts, part.element, *product)) {
      return error;
    }
  }
  return std::nullopt;
}

// digits [. digits], leading a part when `counted` is empty. After a symbol or a
// bracket, "4.5" followed by what could start a part ("CuSO4.5H2O") reads as a count of
// 4.5 or as 4 and a hydrate of 5: that is refused, unless the count begins "0."
// (Fe0.95O), which no hydrate's count does.
Read<ExactDecimal> count(Cursor& in, std::string_view counted) {
  const bool leading = counted.empty();
  const std::int32_t start = in.column();
  ExactDecimal value{0, 0};
  bool fits = true;
  std::string whole;
  while (is_digit(in.peek())) {
    whole += static_cast<char>(in.peek());
    fits = fits && append_digit(value.mantissa, static_cast<unsigned>(in.peek() - '0'));
    ++in.at;
  }
  if (in.peek() == '.' && is_digit(in.peek(1))) {
    const std::size_t dot = in.at;
    std::size_t end = in.at + 1;
    while (end < in.chars.size() && is_digit(in.chars[end].code)) {
      ++end;
    }
    const char32_t after = end < in.chars.size() ? in.chars[end].code : U'\0';
    const bool could_be_hydrate = is_upper(after) || is_opening(after) || is_lower(after);
    if (!leading && could_be_hydrate && whole.find_first_not_of('0') != std::string::npos) {
      std::string digits;
      for (std::size_t k = dot + 1; k < end; ++k) {
        digits += static_cast<char>(in.chars[k].code);
      }
      return ReadError{in.chars[dot].column,
                       quoted(whole + "." + digits) + " could be a count of " + whole + "." +
                           digits + " or a count of " + whole +
                           " and a hydrate's dot: write the dot as \"·\" or "
                           "\"*\", or the count in brackets with what it counts: (" +
                           std::string(counted) + whole + "." + digits + ")"};
    }
    ++in.at;
    while (is_digit(in.peek())) {
      fits = fits && append_digit(value.mantissa, static_cast<unsigned>(in.peek() - '0'));
      ++value.scale;
      ++in.at;
    }
  }
  if (!fits || value.scale > 9) {
    return ReadError{start, "a count with more digits than can be held exactly"};
  }
  if (value.mantissa == 0) {
    return ReadError{start, "a count of 0"};
  }
  return value;
}

// The count after `counted` (a symbol or a bracketed group), 1 when none is written.
Read<ExactDecimal> optional_count(Cursor& in, std::string_view counted) {
  return is_digit(in.peek()) ? count(in, counted) : Read<ExactDecimal>(ExactDecimal{1, 0});
}

// An element's symbol: a capital and, if one follows, a small letter.
Read<const Element*> symbol(Cursor& in) {
  const TextChar& first = in.chars[in.at];
  std::string text(first.bytes);
  ++in.at;
  if (is_lower(in.peek())) {
    text += static_cast<char>(in.peek());
    ++in.at;
  }
  const Element* element = element_with_symbol(text);
  if (element == nullptr) {
    return ReadError{first.column, quoted(text) + " is not an element's symbol"};
  }
  if (!element->has_standard_weight()) {
    return ReadError{first.column, quoted(text) +
                                       " has no standard atomic weight (no stable isotope with "
                                       "a terrestrial composition): give its molar mass as a "
                                       "number"};
  }
  return element;
}

// A symbol typed in small letters: "co" could be "Co" or "CO", and is neither.
ReadError lowercase_symbol(const Cursor& in) {
  const TextChar& first = in.chars[in.at];
  const char upper = static_cast<char>(first.code - 'a' + 'A');
  std::string typed(first.bytes);
  std::vector<std::string> meant;
  if (is_lower(in.peek(1))) {
    const char second = static_cast<char>(in.peek(1));
    typed += second;
    if (element_with_symbol(std::string{upper, second}) != nullptr) {
      meant.push_back(std::string{upper, second});
    }
    const char second_upper = static_cast<char>(second - 'a' + 'A');
    if (element_with_symbol(std::string{upper}) != nullptr &&
        element_with_symbol(std::string{second_upper}) != nullptr) {
      meant.push_back(std::string{upper, second_upper});
    }
  } else if (element_with_symbol(std::string{upper}) != nullptr) {
    meant.push_back(std::string{upper});
  }
  std::string message = quoted(typed) + " is not an element's symbol: symbols begin with a capital";
  for (std::size_t i = 0; i < meant.size(); ++i) {
    message += (i == 0 ? ", as in " : " or ") + quoted(meant[i]);
  }
  return {first.column, message};
}

Read<Counts> items(Cursor& in, char32_t closing);

// ( item+ ) count or [ item+ ] count, the cursor at the opening bracket.
Read<Counts> group(Cursor& in) {
  const TextChar& opening = in.chars[in.at];
  const std::size_t opening_at = in.at;
  if (in.depth == max_depth) {
    return ReadError{opening.column,
                     "brackets nested more than " + std::to_string(max_depth) + " deep"};
  }
  ++in.at;
  ++in.depth;
  Read<Counts> inner = items(in, closing_of(opening.code));
  --in.depth;
  if (error_in(inner) != nullptr) {
    return inner;
  }
  if (in.at_end()) {
    return ReadError{opening.column, quoted(opening.bytes) + " is not closed"};
  }
  ++in.at;  // the matching bracket, which items() stopped at
  const Counts& inside = std::get<Counts>(inner);
  if (inside.empty()) {
    return ReadError{opening.column,
                     quoted(std::string(opening.bytes) + std::string(in.chars[in.at - 1].bytes)) +
                         " holds nothing"};
  }
  std::string text;
  for (std::size_t k = opening_at; k < in.at; ++k) {
    text += in.chars[k].bytes;
  }
  const Read<ExactDecimal> times_group = optional_count(in, text);
  if (const ReadError* error = error_in(times_group)) {
    return *error;
  }
  Counts counts;
  if (std::optional<ReadError> error =
          add_all(counts, inside, std::get<ExactDecimal>(times_group))) {
    return *error;
  }
  return counts;
}

// item+ up to `closing` (or to a dot or the end at the top level).
Read<Counts> items(Cursor& in, char32_t closing) {
  Counts counts;
  while (!in.at_end()) {
    const TextChar& c = in.chars[in.at];
    if (is_upper(c.code)) {
      const Read<const Element*> element = symbol(in);
      if (const ReadError* error = error_in(element)) {
        return *error;
      }
      const Read<ExactDecimal> times_element =
          optional_count(in, std::get<const Element*>(element)->symbol);
      if (const ReadError* error = error_in(times_element)) {
        return *error;
      }
      if (std::optional<ReadError> error = add(counts, std::get<const Element*>(element),
                                               std::get<ExactDecimal>(times_element))) {
        return *error;
      }
    } else if (is_lower(c.code)) {
      return lowercase_symbol(in);
    } else if (is_opening(c.code)) {
      const Read<Counts> inner = group(in);
      if (const ReadError* error = error_in(inner)) {
        return *error;
      }
      if (std::optional<ReadError> error = add_all(counts, std::get<Counts>(inner), {1, 0})) {
        return *error;
      }
    } else if (is_closing(c.code)) {
      if (c.code == closing) {
        return counts;
      }
      return ReadError{c.column, closing == U'\0'
                                     ? quoted(c.bytes) + " closes no bracket"
                                     : quoted(c.bytes) + " where " +
                                           quoted(closing == ')' ? ")" : "]") + " was to close"};
    } else {
      break;  // a dot or something else: the caller says what
    }
  }
  return counts;
}

// part := [count] item+, the count applying to the whole part.
Read<Counts> part(Cursor& in) {
  const std::int32_t start = in.column();
  Read<ExactDecimal> multiplier = ExactDecimal{1, 0};
  if (is_digit(in.peek())) {
    multiplier = count(in, {});
    if (const ReadError* error = error_in(multiplier)) {
      return *error;
    }
  }
  const Read<Counts> counted = items(in, U'\0');
  if (const ReadError* error = error_in(counted)) {
    return *error;
  }
  if (std::get<Counts>(counted).empty()) {
    if (in.at_end() || is_dot(in.peek())) {
      return ReadError{start, in.at == 0 || start == in.column() ? "a dot with nothing before it"
                                                                 : "a count with nothing to count"};
    }
    const TextChar& c = in.chars[in.at];
    return ReadError{
        c.column, quoted(c.bytes) +
                      (is_closing(c.code) ? " closes no bracket" : " cannot stand in a formula")};
  }
  Counts scaled;
  if (std::optional<ReadError> error =
          add_all(scaled, std::get<Counts>(counted), std::get<ExactDecimal>(multiplier))) {
    return *error;
  }
  return scaled;
}

// formula := part (dot part)*
Read<Counts> formula(Cursor& in) {
  Counts counts;
  while (true) {
    const Read<Counts> read = part(in);
    if (const ReadError* error = error_in(read)) {
      return *error;
    }
    if (std::optional<ReadError> error = add_all(counts, std::get<Counts>(read), {1, 0})) {
      return *error;
    }
    if (in.at_end()) {
      return counts;
    }
    const TextChar& c = in.chars[in.at];
    if (!is_dot(c.code)) {
      return ReadError{
          c.column, quoted(c.bytes) +
                        (is_closing(c.code) ? " closes no bracket" : " cannot stand in a formula")};
    }
    ++in.at;
    if (in.at_end()) {
      return ReadError{c.column, quoted(c.bytes) + " has nothing after it"};
    }
  }
}

}  // namespace

FormulaReading read_formula(std::string_view text) {
  const DecodedText decoded = decode_utf8_without_blanks(text);
  Read<Counts> read = ReadError{0, "the formula is empty"};
  if (decoded.invalid_column != 0) {
    read = ReadError{decoded.invalid_column, "the formula is not valid UTF-8 text"};
  } else if (!decoded.chars.empty()) {
    Cursor in{decoded.chars, decoded.columns};
    read = formula(in);
  }
  FormulaReading reading;
  if (const ReadError* error = error_in(read)) {
    reading.error = error->column == 0
                        ? error->message
                        : "column " + std::to_string(error->column) + ": " + error->message;
    reading.column = error->column;
  } else {
    reading.elements = std::move(std::get<Counts>(read));
  }
  return reading;
}

std::optional<ExactDecimal> formula_weight(const FormulaReading& reading) {
  ExactDecimal total{0, 0};
  for (const ElementCount& counted : reading.elements) {
    const std::optional<ExactDecimal> mass =
        times(counted.count, counted.element->standard_weight());
    const std::optional<ExactDecimal> sum = mass ? plus(total, *mass) : std::nullopt;
    if (!sum) {
      return std::nullopt;
    }
    total = *sum;
  }
  return total;
}

}  // namespace mixcal
