#include "chemistry/formula.h"

#include <cstddef>

namespace mixcal {

namespace {

// One character of the formula, blanks left out, with the column it stands in.
struct Char {
  char32_t code;
  std::int32_t column;   // from 1, counting characters, not bytes
  std::string_view text;  // its bytes in the formula
};

bool is_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char32_t c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_dot(char32_t c) { return c == U'\u00B7' || c == U'\u22C5' || c == '*' || c == '.'; }
bool is_opening(char32_t c) { return c == '(' || c == '['; }
bool is_closing(char32_t c) { return c == ')' || c == ']'; }
char32_t closing_of(char32_t opening) { return opening == '(' ? ')' : ']'; }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

using Counts = std::vector<ElementCount>;

class Reader {
 public:
  explicit Reader(std::string_view formula) : formula_(formula) {}

  FormulaReading read() {
    FormulaReading reading;
    if (decode()) {
      if (chars_.empty()) {
        fail(0, "the formula is empty");
      } else {
        reading.elements = formula();
      }
    }
    if (!error_.empty()) {
      reading.elements.clear();
      reading.error = column_ == 0 ? error_ : "column " + std::to_string(column_) + ": " + error_;
      reading.column = column_;
    }
    return reading;
  }

 private:
  bool failed() const { return !error_.empty(); }
  void fail(std::int32_t column, std::string message) {
    if (!failed()) {
      column_ = column;
      error_ = std::move(message);
    }
  }
  bool at_end() const { return at_ >= chars_.size(); }
  char32_t peek(std::size_t ahead = 0) const {
    return at_ + ahead < chars_.size() ? chars_[at_ + ahead].code : U'\0';
  }
  std::int32_t column() const {
    return at_end() ? static_cast<std::int32_t>(columns_ + 1) : chars_[at_].column;
  }

  // UTF-8 into characters, blanks dropped.
  bool decode() {
    std::size_t i = 0;
    while (i < formula_.size()) {
      const auto byte = static_cast<unsigned char>(formula_[i]);
      const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3
                                 : (byte >> 3) == 30                  ? 4
                                                                      : 0;
      ++columns_;
      if (length == 0 || i + length > formula_.size()) {
        fail(static_cast<std::int32_t>(columns_), "the formula is not valid UTF-8 text");
        return false;
      }
      char32_t code = static_cast<char32_t>(length == 1 ? byte : byte & (0x7Fu >> length));
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(formula_[i + k]);
        if ((next >> 6) != 2) {
          fail(static_cast<std::int32_t>(columns_), "the formula is not valid UTF-8 text");
          return false;
        }
        code = (code << 6) | static_cast<char32_t>(next & 0x3Fu);
      }
      if (code != ' ' && code != '\t') {
        chars_.push_back({code, static_cast<std::int32_t>(columns_), formula_.substr(i, length)});
      }
      i += length;
    }
    return true;
  }

  void add(Counts& counts, const Element* element, ExactDecimal count) {
    for (ElementCount& known : counts) {
      if (known.element == element) {
        if (const std::optional<ExactDecimal> sum = plus(known.count, count)) {
          known.count = *sum;
        } else {
          fail(0, "the counts are too large to add up exactly");
        }
        return;
      }
    }
    counts.push_back({element, count});
  }

  void add_all(Counts& counts, const Counts& more, ExactDecimal times_count) {
    for (const ElementCount& part : more) {
      if (const std::optional<ExactDecimal> product = times(part.count, times_count)) {
        add(counts, part.element, *product);
      } else {
        fail(0, "the counts are too large to multiply exactly");
      }
    }
  }

  // formula := part (dot part)*
  Counts formula() {
    Counts counts;
    while (!failed()) {
      add_all(counts, part(), {1, 0});
      if (failed() || at_end()) {
        break;
      }
      const Char& c = chars_[at_];
      if (is_dot(c.code)) {
        ++at_;
        if (at_end()) {
          fail(c.column, quoted(c.text) + " has nothing after it");
        }
        continue;
      }
      if (is_closing(c.code)) {
        fail(c.column, quoted(c.text) + " closes no bracket");
      } else {
        fail(c.column, quoted(c.text) + " cannot stand in a formula");
      }
    }
    return counts;
  }

  // part := [count] item+, the count applying to the whole part.
  Counts part() {
    const std::int32_t start = column();
    ExactDecimal multiplier{1, 0};
    if (is_digit(peek())) {
      multiplier = count({});
    }
    Counts counts = items(U'\0');
    if (!failed() && counts.empty()) {
      if (at_end() || is_dot(peek())) {
        fail(start, at_ == 0 || start == column() ? "a dot with nothing before it"
                                                   : "a count with nothing to count");
      } else {
        const Char& c = chars_[at_];
        fail(c.column, quoted(c.text) + (is_closing(c.code) ? " closes no bracket"
                                                             : " cannot stand in a formula"));
      }
    }
    Counts scaled;
    add_all(scaled, counts, multiplier);
    return scaled;
  }

  // item+ up to `closing` (or to a dot or the end at the top level).
  Counts items(char32_t closing) {
    Counts counts;
    while (!failed() && !at_end()) {
      const Char& c = chars_[at_];
      if (is_upper(c.code)) {
        const Element* element = symbol();
        if (!failed()) {
          add(counts, element, optional_count(element->symbol));
        }
      } else if (is_lower(c.code)) {
        lowercase_symbol();
      } else if (is_opening(c.code)) {
        const Char& opening = c;
        const std::size_t opening_at = at_;
        // Each bracket is a call deeper: a bound keeps any text from exhausting the stack.
        if (depth_ == max_depth) {
          fail(opening.column, "brackets nested more than " + std::to_string(max_depth) + " deep");
          break;
        }
        ++at_;
        ++depth_;
        const Counts inner = items(closing_of(opening.code));
        --depth_;
        if (failed()) {
          break;
        }
        if (at_end()) {
          fail(opening.column, quoted(opening.text) + " is not closed");
          break;
        }
        ++at_;  // the matching bracket, which items() stopped at
        if (inner.empty()) {
          fail(opening.column, quoted(std::string(opening.text) +
                                      std::string(chars_[at_ - 1].text)) +
                                   " holds nothing");
          break;
        }
        std::string group;
        for (std::size_t k = opening_at; k < at_; ++k) {
          group += chars_[k].text;
        }
        add_all(counts, inner, optional_count(group));
      } else if (is_closing(c.code)) {
        if (c.code == closing) {
          return counts;
        }
        fail(c.column, closing == U'\0'
                           ? quoted(c.text) + " closes no bracket"
                           : quoted(c.text) + " where " +
                                 quoted(closing == ')' ? ")" : "]") + " was to close");
      } else {
        break;  // a dot or something else: the caller says what
      }
    }
    return counts;
  }

  // An element's symbol: a capital and, if one follows, a small letter.
  const Element* symbol() {
    const Char& first = chars_[at_];
    std::string text(first.text);
    ++at_;
    if (is_lower(peek())) {
      text += static_cast<char>(peek());
      ++at_;
    }
    const Element* element = element_with_symbol(text);
    if (element == nullptr) {
      fail(first.column, quoted(text) + " is not an element's symbol");
    } else if (!element->has_standard_weight()) {
      fail(first.column, quoted(text) +
                             " has no standard atomic weight (no stable isotope with a "
                             "terrestrial composition): give its molar mass as a number");
    }
    return element;
  }

  // A symbol typed in small letters: "co" could be "Co" or "CO", and is neither.
  void lowercase_symbol() {
    const Char& first = chars_[at_];
    const char upper = static_cast<char>(first.code - 'a' + 'A');
    std::string typed(first.text);
    std::vector<std::string> meant;
    if (is_lower(peek(1))) {
      const char second = static_cast<char>(peek(1));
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
    fail(first.column, message);
  }

  // The count after `counted` (a symbol or a bracketed group), 1 when none is written.
  ExactDecimal optional_count(std::string_view counted) {
    return is_digit(peek()) ? count(counted) : ExactDecimal{1, 0};
  }

  // digits [. digits], leading a part when `counted` is empty. After a symbol or a
  // bracket, "4.5" followed by what could start a part ("CuSO4.5H2O") reads as a count of
  // 4.5 or as 4 and a hydrate of 5: that is refused, unless the count begins "0."
  // (Fe0.95O), which no hydrate's count does.
  ExactDecimal count(std::string_view counted) {
    const bool leading = counted.empty();
    const std::int32_t start = column();
    ExactDecimal value{0, 0};
    bool overflow = false;
    std::string whole;
    const auto digit = [&](char32_t c) {
      overflow = overflow || __builtin_mul_overflow(value.mantissa, std::uint64_t{10}, &value.mantissa) ||
                 __builtin_add_overflow(value.mantissa, std::uint64_t{c - '0'}, &value.mantissa);
    };
    while (is_digit(peek())) {
      whole += static_cast<char>(peek());
      digit(peek());
      ++at_;
    }
    if (peek() == '.' && is_digit(peek(1))) {
      const std::size_t dot = at_;
      std::size_t end = at_ + 1;
      while (end < chars_.size() && is_digit(chars_[end].code)) {
        ++end;
      }
      const char32_t after = end < chars_.size() ? chars_[end].code : U'\0';
      const bool could_be_hydrate = is_upper(after) || is_opening(after) || is_lower(after);
      if (!leading && could_be_hydrate && whole.find_first_not_of('0') != std::string::npos) {
        std::string digits;
        for (std::size_t k = dot + 1; k < end; ++k) {
          digits += static_cast<char>(chars_[k].code);
        }
        fail(chars_[dot].column,
             quoted(whole + "." + digits) + " could be a count of " + whole + "." + digits +
                 " or a count of " + whole + " and a hydrate's dot: write the dot as \"·\" or "
                 "\"*\", or the count in brackets with what it counts: (" + std::string(counted) +
                 whole + "." + digits + ")");
        return value;
      }
      ++at_;
      while (is_digit(peek())) {
        digit(peek());
        ++value.scale;
        ++at_;
      }
    }
    if (overflow || value.scale > 9) {
      fail(start, "a count with more digits than can be held exactly");
    } else if (value.mantissa == 0) {
      fail(start, "a count of 0");
    }
    return value;
  }

  static constexpr int max_depth = 32;

  std::string_view formula_;
  std::vector<Char> chars_;
  int depth_ = 0;
  std::size_t columns_ = 0;
  std::size_t at_ = 0;
  std::string error_;
  std::int32_t column_ = 0;
};

}  // namespace

FormulaReading read_formula(std::string_view formula) { return Reader(formula).read(); }

std::optional<ExactDecimal> formula_weight(const FormulaReading& reading) {
  ExactDecimal total{0, 0};
  for (const ElementCount& counted : reading.elements) {
    const std::optional<ExactDecimal> mass = times(counted.count, counted.element->standard_weight());
    const std::optional<ExactDecimal> sum = mass ? plus(total, *mass) : std::nullopt;
    if (!sum) {
      return std::nullopt;
    }
    total = *sum;
  }
  return total;
}

}  // namespace mixcal
