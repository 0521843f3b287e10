#include "chemistry/formula.h"

#include <cstddef>
#include <span>
#include <variant>

#include "chemistry/electron_mass.inc"
#include "chemistry/utf8_text.h"

namespace mixcal {

namespace {

bool is_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char32_t c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
// The middle dot, the dot operator, the bullet and the bullet operator, the asterisk and
// the full stop.
bool is_dot(char32_t c) {
  return c == U'\u00B7' || c == U'\u22C5' || c == U'\u2022' || c == U'\u2219' || c == '*' ||
         c == '.';
}
bool is_opening(char32_t c) { return c == '(' || c == '['; }
bool is_closing(char32_t c) { return c == ')' || c == ']'; }
char32_t closing_of(char32_t opening) { return opening == '(' ? ')' : ']'; }

// Text of the formula between double quotes, as the console quotes input: control
// bytes as \t, \r or \xNN, a quote or backslash after a backslash; characters beyond
// ASCII as they are ("·", "₂"), which a message can show.
std::string quoted(std::string_view text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      shown += '\\';
      shown += c;
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      constexpr char digits[] = "0123456789abcdef";
      shown += "\\x";
      shown += digits[byte >> 4];
      shown += digits[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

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

std::optional<ReadError> add(Counts& counts, const Element* element, ExactDecimal count,
                             std::int32_t mass_number = 0, ExactDecimal nuclide_mass = {}) {
  for (ElementCount& known : counts) {
    if (known.element == element && known.mass_number == mass_number) {
      const std::optional<ExactDecimal> sum = plus(known.count, count);
      if (!sum) {
        return ReadError{0, "the counts are too large to add up exactly"};
      }
      known.count = *sum;
      return std::nullopt;
    }
  }
  counts.push_back({element, count, mass_number, nuclide_mass});
  return std::nullopt;
}

std::optional<ReadError> add_all(Counts& counts, const Counts& more, ExactDecimal times_count) {
  for (const ElementCount& part : more) {
    const std::optional<ExactDecimal> product = times(part.count, times_count);
    if (!product) {
      return ReadError{0, "the counts are too large to multiply exactly"};
    }
    if (std::optional<ReadError> error =
            add(counts, part.element, *product, part.mass_number, part.nuclide_mass)) {
      return error;
    }
  }
  return std::nullopt;
}

// digits [. digits], leading a part when `counted` is empty. After a symbol or a
// bracket, "4.5" followed by what could start a part ("CuSO4.5H2O") reads as a count of
// 4.5 or as 4 and a hydrate of 5: that is refused, unless the count begins "0."
// (Fe0.95O), which no hydrate's count does.
std::string symbol_letters(Cursor& in);

// "H218O" at `column`: the count `whole` after `before`, split at `split` into a count
// and the mass number of a nuclide of `symbol`.
ReadError count_or_nuclide_error(std::int32_t column, const std::string& before,
                                 const std::string& whole, std::size_t split,
                                 const std::string& symbol) {
  const std::string count = whole.substr(0, split);
  const std::string mass = whole.substr(split);
  std::string message = quoted(before + whole + symbol);
  message += " reads as " + before + whole + " and " + symbol;
  message += ", or as " + before + count + " and " + symbol + "-" + mass;
  message += ": write the nuclide in brackets, " + before + count + "[" + mass + symbol;
  message += "], or a blank between the count and the symbol, " + before + whole + " " + symbol;
  return {column, message};
}

Read<ExactDecimal> count(Cursor& in, std::string_view counted) {
  const bool leading = counted.empty();
  const std::int32_t start = in.column();
  ExactDecimal value{0, 0};
  bool fits = true;
  std::string whole;
  // A blank inside a count ("CuSO4 5H2O") would join two numbers into one.
  const auto blank_before_next = [&in] {
    return in.at > 0 && !in.at_end() && in.chars[in.at].column != in.chars[in.at - 1].column + 1;
  };
  const auto blank_error = [&in] {
    return ReadError{in.chars[in.at].column,
                     "a blank between " + quoted(in.chars[in.at - 1].bytes) + " and " +
                         quoted(in.chars[in.at].bytes) +
                         " inside a count: write a count without blanks, and a hydrate's "
                         "count after a dot, as CuSO4·5H2O"};
  };
  while (is_digit(in.peek())) {
    if (!whole.empty() && blank_before_next()) {
      return blank_error();
    }
    whole += static_cast<char>(in.peek());
    fits = fits && append_digit(value.mantissa, static_cast<unsigned>(in.peek() - '0'));
    ++in.at;
  }
  if (is_digit(in.peek(1)) && in.peek() == '.' && blank_before_next()) {
    return blank_error();
  }
  // "H218O": 218 atoms of hydrogen, or 2 and oxygen-18. A count of three digits or more
  // written against a symbol, whose last two or more digits are the mass number of one
  // of that element's rarer natural isotopes (those a formula labels), reads both ways.
  if (!leading && whole.size() >= 3 && is_upper(in.peek()) && !blank_before_next()) {
    Cursor ahead = in;
    const std::string next = symbol_letters(ahead);
    const Element* element = element_with_symbol(next);
    std::size_t split = 0;  // where the count would end and the mass number begin
    // A mass number has two or three digits (the heaviest natural isotope's is 238).
    for (std::size_t digits = 3; element != nullptr && digits >= 2 && split == 0; --digits) {
      const std::size_t k = whole.size() >= digits + 1 ? whole.size() - digits : 0;
      if (k != 0 && whole[k] != '0' &&
          is_rarer_natural_isotope(element->number, std::stoi(whole.substr(k)))) {
        split = k;
      }
    }
    if (split != 0) {
      return count_or_nuclide_error(start, std::string(counted), whole, split, next);
    }
  }
  if (in.peek() == '.' && is_digit(in.peek(1))) {
    const std::size_t dot = in.at;
    std::size_t end = in.at + 1;
    while (end < in.chars.size() && is_digit(in.chars[end].code)) {
      ++end;
    }
    const char32_t after = end < in.chars.size() ? in.chars[end].code : U'\0';
    std::string digits;
    for (std::size_t k = dot + 1; k < end; ++k) {
      digits += static_cast<char>(in.chars[k].code);
    }
    // The dot could be a hydrate's where a part could begin after its digits and those
    // digits could be a hydrate's count: a whole number from 1 to 24 (the most water a
    // hydrate is known to hold) without a leading 0, after a written count other than
    // 0 or 1 (no one writes Li1 before a hydrate's dot). So Fe0.95O, Fe2.95O4 and
    // Li1.2Mn0.8O2 are counts, and CuSO4.5H2O is refused.
    const bool part_could_begin = is_upper(after) || is_opening(after) || is_lower(after);
    const bool hydrate_count = digits.size() <= 2 && digits[0] != '0' && std::stoi(digits) <= 24;
    const bool count_before = whole.find_first_not_of('0') != std::string::npos && whole != "1";
    if (!leading && part_could_begin && hydrate_count && count_before) {
      return ReadError{in.chars[dot].column,
                       quoted(whole + "." + digits) + " could be a count of " + whole + "." +
                           digits + " or a count of " + whole +
                           " and a hydrate's dot: write the dot as \"·\" or "
                           "\"*\", or the count in brackets with what it counts: (" +
                           std::string(counted) + whole + "." + digits + ")"};
    }
    ++in.at;
    while (is_digit(in.peek())) {
      if (blank_before_next()) {
        return blank_error();
      }
      fits = fits && append_digit(value.mantissa, static_cast<unsigned>(in.peek() - '0'));
      ++value.scale;
      ++in.at;
    }
    // "CuSO4.5.5H2O": 4.5 and a hydrate of 5, or 4 and a hydrate of 5.5.
    if (in.peek() == '.') {
      std::string text;
      for (std::size_t k = dot - whole.size(); k < in.at; ++k) {
        text += in.chars[k].bytes;
      }
      return ReadError{in.chars[in.at].column,
                       quoted(text + ".") + " has two dots: " + quoted(text) +
                           " could be a count and the second dot a hydrate's, or the first "
                           "dot a hydrate's: write the hydrate's dot as \"·\" or \"*\""};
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

// What a symbol names: an element, or one of its nuclides (a mass number not 0).
struct Atom {
  const Element* element = nullptr;
  std::int32_t mass_number = 0;
  ExactDecimal mass{};
};

// "[13": a nuclide's opening bracket and mass number, appended piece by piece (GCC 12
// warns, wrongly, of overlapping copies in "[" + std::to_string(...)).
std::string bracket_and_mass_number(std::int32_t mass_number) {
  std::string text(1, '[');
  text += std::to_string(mass_number);
  return text;
}

std::string atom_text(const Element* element, std::int32_t mass_number) {
  if (mass_number == 0) {
    return std::string(element->symbol);
  }
  return bracket_and_mass_number(mass_number) + std::string(element->symbol) + "]";
}

const char* const how_to_write_a_nuclide =
    "write a nuclide with its mass number in brackets before its symbol, as [13C] or "
    "[18O], or in superscript digits, as \u00B9\u00B3C; D and T are [2H] and [3H]";

int superscript_digit(char32_t c);

// The element `text` names, at `column`, or why it names none.
Read<const Element*> element_named(const std::string& text, std::int32_t column) {
  const Element* element = element_with_symbol(text);
  if (element == nullptr) {
    return ReadError{column, quoted(text) + " is not an element's symbol"};
  }
  return element;
}

// The nuclide of mass number `mass_number` of the element `text`, at `column`.
Read<Atom> nuclide_named(const std::string& text, std::int32_t mass_number, std::int32_t column) {
  const Read<const Element*> element = element_named(text, column);
  if (const ReadError* error = error_in(element)) {
    return *error;
  }
  const Element* found = std::get<const Element*>(element);
  const std::optional<Nuclide> nuclide = nuclide_of(found->number, mass_number);
  if (!nuclide) {
    return ReadError{column, quoted(bracket_and_mass_number(mass_number) + text + "]") +
                                 " is not a nuclide whose mass the Atomic Mass Evaluation 2020 "
                                 "gives as measured: give its molar mass as a number"};
  }
  return Atom{found, mass_number, nuclide->mass};
}

// The letters of a symbol at the cursor: a capital and, if one follows, a small letter.
std::string symbol_letters(Cursor& in) {
  std::string text(in.chars[in.at].bytes);
  ++in.at;
  if (is_lower(in.peek())) {
    text += static_cast<char>(in.peek());
    ++in.at;
  }
  return text;
}

// An element's symbol, or D or T for hydrogen's heavy isotopes.
Read<Atom> symbol(Cursor& in) {
  const TextChar& first = in.chars[in.at];
  const std::string text = symbol_letters(in);
  if (text == "D" || text == "T") {
    return nuclide_named("H", text == "D" ? 2 : 3, first.column);
  }
  const Read<const Element*> element = element_named(text, first.column);
  if (const ReadError* error = error_in(element)) {
    return *error;
  }
  if (!std::get<const Element*>(element)->has_standard_weight()) {
    return ReadError{first.column, quoted(text) +
                                       " has no standard atomic weight (no stable isotope with "
                                       "a terrestrial composition): give its molar mass as a "
                                       "number, or name a nuclide by its mass number, as "
                                       "[99Tc]"};
  }
  return Atom{std::get<const Element*>(element), 0, {}};
}

// A nuclide written [13C] (the cursor at the bracket) or ¹³C (at the first superscript
// digit).
Read<Atom> nuclide(Cursor& in) {
  const TextChar& first = in.chars[in.at];
  const bool bracketed = first.code == '[';
  if (bracketed) {
    ++in.at;
  }
  std::int32_t mass_number = 0;
  std::size_t digits = 0;
  while (!in.at_end() && digits < 4) {
    const int digit = bracketed ? (is_digit(in.peek()) ? static_cast<int>(in.peek() - '0') : -1)
                                : superscript_digit(in.peek());
    if (digit < 0) {
      break;
    }
    mass_number = mass_number * 10 + digit;
    ++digits;
    ++in.at;
  }
  if (!is_upper(in.peek())) {
    return ReadError{first.column,
                     "a mass number without its element: " + std::string(how_to_write_a_nuclide)};
  }
  const std::int32_t symbol_column = in.chars[in.at].column;
  const std::string text = symbol_letters(in);
  if (bracketed) {
    if (in.peek() != ']') {
      return ReadError{first.column, quoted(bracket_and_mass_number(mass_number) + text) +
                                         " is not closed: " + how_to_write_a_nuclide};
    }
    ++in.at;
  }
  return nuclide_named(text, mass_number, bracketed ? first.column : symbol_column);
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

// Why a group's items stopped before its closing bracket, at the character they stopped
// at: a comma (a mineral's list of alternatives), a number where an element was to
// come, or anything else that no item begins with.
ReadError what_stops_a_group(const Cursor& in, const TextChar& opening) {
  const TextChar& stop = in.chars[in.at];
  const std::string closing = opening.code == '(' ? ")" : "]";
  if (stop.code == ',') {
    return {stop.column, quoted(stop.bytes) +
                             " cannot stand in a formula: a list of alternatives such as "
                             "(Mg,Fe) has no one molar mass; give the counts, as (Mg0.9Fe0.1)"};
  }
  if (is_digit(stop.code) && in.at > 0 && &in.chars[in.at - 1] == &opening) {
    return {stop.column,
            "a number where an element was to come: a charge is written after the "
            "formula, as SO4^2- or SO4{2-}, and a count after what it counts"};
  }
  if (is_dot(stop.code)) {
    return {opening.column, quoted(opening.bytes) + " is not closed before the dot at column " +
                                std::to_string(stop.column) + ": write " + quoted(closing) +
                                " before it"};
  }
  return {stop.column, quoted(stop.bytes) + " cannot stand in a formula, inside " +
                           quoted(opening.bytes) + " at column " + std::to_string(opening.column)};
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
  const TextChar& stop = in.chars[in.at];
  if (stop.code != closing_of(opening.code)) {
    // items() stops at its closing bracket, or at what no item begins with.
    return what_stops_a_group(in, opening);
  }
  ++in.at;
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
    const bool names_nuclide =
        (c.code == '[' && is_digit(in.peek(1))) || superscript_digit(c.code) >= 0;
    if (is_upper(c.code) || names_nuclide) {
      const Read<Atom> atom = names_nuclide ? nuclide(in) : symbol(in);
      if (const ReadError* error = error_in(atom)) {
        return *error;
      }
      const Atom& read = std::get<Atom>(atom);
      const Read<ExactDecimal> times_element =
          optional_count(in, atom_text(read.element, read.mass_number));
      if (const ReadError* error = error_in(times_element)) {
        return *error;
      }
      if (std::optional<ReadError> error =
              add(counts, read.element, std::get<ExactDecimal>(times_element), read.mass_number,
                  read.mass)) {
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
  const std::size_t first = in.at;
  Read<ExactDecimal> multiplier = ExactDecimal{1, 0};
  if (is_digit(in.peek())) {
    multiplier = count(in, {});
    if (const ReadError* error = error_in(multiplier)) {
      return *error;
    }
    // Before the first element, a number counts formula units ("13CO2", 13 of CO2)
    // or is a mass number (carbon-13): a molar mass cannot tell which.
    if (first == 0 && (is_upper(in.peek()) || is_opening(in.peek()))) {
      std::string number;
      for (std::size_t k = first; k < in.at; ++k) {
        number += in.chars[k].bytes;
      }
      std::string rest;
      for (std::size_t k = in.at; k < in.chars.size() && !is_dot(in.chars[k].code); ++k) {
        rest += in.chars[k].bytes;
      }
      return ReadError{start, quoted(number + rest) + " begins with a number, which could count " +
                                  number + (number == "1" ? " formula unit" : " formula units") +
                                  " of " + rest +
                                  " or be a mass number: give the formula of one unit, and " +
                                  how_to_write_a_nuclide};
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

// Superscript digits (¹²³...) as their value, or -1.
int superscript_digit(char32_t c) {
  switch (c) {
    case U'\u2070':
      return 0;
    case U'\u00B9':
      return 1;
    case U'\u00B2':
      return 2;
    case U'\u00B3':
      return 3;
    default:
      return c >= U'\u2074' && c <= U'\u2079' ? static_cast<int>(c - U'\u2074') + 4 : -1;
  }
}
bool is_sign(char32_t c) { return c == '+' || c == '-'; }
bool is_superscript_sign(char32_t c) { return c == U'\u207A' || c == U'\u207B'; }
int sign_of(char32_t c) { return c == '+' || c == U'\u207A' ? 1 : -1; }

// The charge written at the end of a formula, and where the formula before it ends.
struct ChargeSuffix {
  std::int32_t charge = 0;
  std::size_t formula_end = 0;
};

std::string text_of(std::span<const TextChar> chars, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t k = from; k < to; ++k) {
    text += chars[k].bytes;
  }
  return text;
}

// The digits of chars[from, to), ASCII or subscript as read, as ASCII.
std::string digits_of(std::span<const TextChar> chars, std::size_t from, std::size_t to) {
  std::string digits;
  for (std::size_t k = from; k < to; ++k) {
    digits += static_cast<char>(chars[k].code);
  }
  return digits;
}

const char* const how_to_write_a_charge =
    "write a charge after the formula as a sign with its number, as Na+, SO4^2-, SO4-2, "
    "SO4{2-}, SO₄²⁻ or [Fe(CN)6]4-";

// A charge's digits and signs, as the reader found them: `digits` (empty for 1) and a
// run of `signs` signs alike.
Read<std::int32_t> charge_value(const TextChar& at, std::string_view digits, int sign,
                                std::size_t signs) {
  if (!digits.empty() && signs > 1) {
    return ReadError{at.column, "a charge with both a number and more than one sign: " +
                                    std::string(how_to_write_a_charge)};
  }
  if (digits.size() > 2 || (!digits.empty() && digits[0] == '0')) {
    return ReadError{at.column, "a charge of " + std::string(digits) +
                                    " cannot be read: " + how_to_write_a_charge};
  }
  const std::int32_t size =
      digits.empty() ? static_cast<std::int32_t>(signs) : std::stoi(std::string(digits));
  if (size > 99) {
    return ReadError{at.column, "a charge beyond 99"};
  }
  return sign * size;
}

// The charge of charge_value, with the formula ending at `formula_end`.
Read<ChargeSuffix> suffix_of(const TextChar& at, std::string_view digits, int sign,
                             std::size_t signs, std::size_t formula_end) {
  const Read<std::int32_t> charge = charge_value(at, digits, sign, signs);
  if (const ReadError* error = error_in(charge)) {
    return *error;
  }
  return ChargeSuffix{std::get<std::int32_t>(charge), formula_end};
}

// Whether the character before `at` is a letter (an element's symbol).
bool is_letter_before(std::span<const TextChar> chars, std::size_t at) {
  return at > 0 && (is_upper(chars[at - 1].code) || is_lower(chars[at - 1].code));
}

// The element symbols in chars[0, end).
std::size_t symbols_in(std::span<const TextChar> chars, std::size_t end) {
  std::size_t symbols = 0;
  for (std::size_t k = 0; k < end; ++k) {
    symbols += is_upper(chars[k].code) ? 1U : 0U;
  }
  return symbols;
}

// Reads the charge at the end of `chars` (none where the formula does not end in one):
// a run of signs ("Na+", "Fe+++"), a sign and a number ("SO4-2"), a caret ("SO4^2-",
// "Na^+"), braces ("Fe{3+}"), superscripts ("SO₄²⁻"), or a number and a sign after "]"
// ("[Fe(CN)6]4-"). A number and a sign after an element ("Fe3+", "SO42-") are a count
// and a charge of one only where no other reading is near: one digit, and more than
// one element ("NH4+", "HCO3-"); "Fe3+" could be Fe3 with a charge of 1+ or Fe with a
// charge of 3+, and is refused.
Read<ChargeSuffix> charge_suffix(std::span<const TextChar> chars) {
  std::size_t end = chars.size();
  const auto code = [&chars](std::size_t k) { return chars[k].code; };
  if (end == 0) {
    return ChargeSuffix{0, 0};
  }
  // Superscripts: digits, then signs alike.
  if (is_superscript_sign(code(end - 1))) {
    std::size_t k = end;
    while (k > 0 && code(k - 1) == code(end - 1)) {
      --k;
    }
    const std::size_t signs = end - k;
    std::string digits;
    std::size_t first = k;
    while (first > 0 && superscript_digit(code(first - 1)) >= 0) {
      --first;
    }
    for (std::size_t d = first; d < k; ++d) {
      digits += static_cast<char>('0' + superscript_digit(code(d)));
    }
    return suffix_of(chars[first], digits, sign_of(code(end - 1)), signs, first);
  }
  // Braces: {2-}, {+3}, {+}.
  if (code(end - 1) == '}') {
    std::size_t open = end - 1;
    while (open > 0 && code(open - 1) != '{') {
      --open;
    }
    if (open == 0) {
      return ReadError{chars[end - 1].column, "\"}\" closes no \"{\""};
    }
    const std::string inside = text_of(chars, open, end - 1);
    std::string digits;
    int sign = 0;
    std::size_t signs = 0;
    bool readable = !inside.empty();
    for (const char c : inside) {
      if (c >= '0' && c <= '9') {
        readable = readable && (signs == 0 || digits.empty());
        digits += c;
      } else if (c == '+' || c == '-') {
        const int here = c == '+' ? 1 : -1;
        readable = readable && (sign == 0 || sign == here) && (digits.empty() || signs == 0);
        sign = here;
        ++signs;
      } else {
        readable = false;
      }
    }
    if (!readable || sign == 0) {
      return ReadError{chars[open - 1].column,
                       quoted("{" + inside + "}") + " is not a charge: " + how_to_write_a_charge};
    }
    return suffix_of(chars[open - 1], digits, sign, signs, open - 1);
  }
  // A sign and a number at the end: "SO4-2", "Fe+3", "SO4^-2".
  if (is_digit(code(end - 1))) {
    std::size_t first = end;
    while (first > 0 && is_digit(code(first - 1))) {
      --first;
    }
    if (first == 0 || !is_sign(code(first - 1))) {
      return ChargeSuffix{0, end};  // a count at the end, as in H2O
    }
    const std::size_t sign_at = first - 1;
    const bool caret = sign_at > 0 && code(sign_at - 1) == '^';
    return suffix_of(chars[sign_at], digits_of(chars, first, end), sign_of(code(sign_at)), 1,
                     caret ? sign_at - 1 : sign_at);
  }
  if (!is_sign(code(end - 1))) {
    return ChargeSuffix{0, end};
  }
  // A run of signs alike, and what stands before it.
  std::size_t k = end;
  while (k > 0 && code(k - 1) == code(end - 1)) {
    --k;
  }
  const std::size_t signs = end - k;
  const int sign = sign_of(code(end - 1));
  if (k == 0) {
    return ReadError{chars[0].column, "a charge with no formula before it"};
  }
  if (code(k - 1) == '^') {
    return suffix_of(chars[k - 1], {}, sign, signs, k - 1);
  }
  if (!is_digit(code(k - 1))) {
    return suffix_of(chars[k], {}, sign, signs, k);
  }
  // Digits before the signs.
  std::size_t first = k;
  while (first > 0 && is_digit(code(first - 1))) {
    --first;
  }
  const std::string digits = digits_of(chars, first, k);
  if (first > 0 && (code(first - 1) == '^' || code(first - 1) == ']')) {
    return suffix_of(chars[first], digits, sign, signs, code(first - 1) == '^' ? first - 1 : first);
  }
  if (first > 0 && digits.size() == 1 && signs == 1 && is_letter_before(chars, first) &&
      symbols_in(chars, first) > 1) {
    return ChargeSuffix{sign, k};  // NH4+: the digit counts, the sign charges
  }
  const std::string before = text_of(chars, 0, first);
  const std::string sign_text = text_of(chars, k, end);
  const std::string last = digits.substr(digits.size() - 1);
  const std::string count = digits.substr(0, digits.size() - 1);
  return ReadError{chars[first].column, quoted(text_of(chars, 0, end)) + " could be " + before +
                                            digits + " with a charge of " + std::to_string(signs) +
                                            sign_text.substr(0, 1) + " or " + before + count +
                                            " with a charge of " + last + sign_text.substr(0, 1) +
                                            ": write the charge as " + before + count + "^" + last +
                                            sign_text.substr(0, 1) + " or " + before + count + "{" +
                                            last + sign_text.substr(0, 1) + "}"};
}

}  // namespace

FormulaReading read_formula(std::string_view text) {
  DecodedText decoded = decode_utf8_without_blanks(text);
  // Subscript digits (H₂O) are counts as digits are; the text quoted keeps them.
  for (TextChar& c : decoded.chars) {
    if (c.code >= U'\u2080' && c.code <= U'\u2089') {
      c.code = U'0' + (c.code - U'\u2080');
    }
  }
  Read<Counts> read = ReadError{0, "the formula is empty"};
  if (decoded.invalid_column != 0) {
    read = ReadError{decoded.invalid_column, "the formula is not valid UTF-8 text"};
  }
  std::int32_t charge = 0;
  if (decoded.invalid_column == 0 && !decoded.chars.empty()) {
    const Read<ChargeSuffix> suffix = charge_suffix(decoded.chars);
    if (const ReadError* error = error_in(suffix)) {
      read = *error;
    } else {
      const ChargeSuffix& found = std::get<ChargeSuffix>(suffix);
      charge = found.charge;
      Cursor in{std::span<const TextChar>(decoded.chars).first(found.formula_end), decoded.columns};
      read = found.formula_end == 0 ? Read<Counts>(ReadError{decoded.chars[0].column,
                                                             "a charge with no formula before it"})
                                    : formula(in);
    }
  }
  FormulaReading reading;
  reading.charge = charge;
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
    const std::optional<ExactDecimal> mass = times(counted.count, counted.weight());
    const std::optional<ExactDecimal> sum = mass ? plus(total, *mass) : std::nullopt;
    if (!sum) {
      return std::nullopt;
    }
    total = *sum;
  }
  return total;
}

std::optional<double> formula_molar_mass(const FormulaReading& reading) {
  const std::optional<ExactDecimal> weight = formula_weight(reading);
  if (!weight) {
    return std::nullopt;
  }
  if (reading.charge == 0) {
    return nearest_double(*weight);
  }
  return nearest_double_less(*weight, reading.charge, electron_relative_atomic_mass,
                             molar_mass_constant);
}

std::string ElementCount::symbol() const { return atom_text(element, mass_number); }

NamedReading read_formula_or_name(std::string_view text) {
  NamedReading named;
  named.reading = read_formula(text);
  const SubstanceName* substance = find_substance(text);
  if (substance != nullptr) {
    if (named.reading.error.empty()) {
      named.reading = {};
      named.reading.error = quoted(text) + " reads both as a formula and as the name " +
                            quoted(substance->name) + " (" + substance->formula +
                            "): write " + substance->formula + " for that substance";
      return named;
    }
    named.reading = read_formula(substance->formula);
    named.substance = substance;
    return named;
  }
  if (!named.reading.error.empty() && looks_like_a_name(text)) {
    const SubstanceName* near = closest_substance(text);
    named.reading = {};
    named.reading.error =
        quoted(text) + " is neither a formula nor a substance name this program knows" +
        (near != nullptr ? std::string("; did you mean ") + quoted(near->name) + " (" +
                               near->formula + ")?"
                         : " (the " + std::to_string(substance_names().size()) +
                               " it knows are solvents, gases, fuels, organic acids and common "
                               "mineral acids, bases and salts: write the formula)");
  }
  return named;
}

}  // namespace mixcal
