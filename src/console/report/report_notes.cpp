#include "console/report/report_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/format/field.h"
#include "text/number_syntax.h"
#include "text/number_text.h"
#include "wording/trust_words.h"

namespace mixcal {

namespace {

bool is_asterisks(std::string_view text) { return text.find_first_not_of('*') == text.npos; }

// Every digit a zero: "0.0000" or "-.0000".
bool shows_zero(std::string_view text) { return text.find_first_of("123456789") == text.npos; }

std::string with_digits(const char* format, double value) {
  char text[40];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "mole ratio 1e-05 (shown as 0.0000)", with "; remark" before the parenthesis closes.
void add_item(std::string& note, std::string_view name, const std::string& value,
              const std::string& seen, const std::string& remark = {}) {
  note += note.empty() ? "" : ", ";
  note += std::string(name) + (value.empty() ? "" : " " + value) + " (shown as " + seen +
          (remark.empty() ? "" : "; " + remark) + ")";
}

// "component 2", "3 components (2 to 9)".
std::string components_counted(std::span<const std::int32_t> numbers) {
  if (numbers.size() == 1) {
    return "component " + std::to_string(numbers.front());
  }
  return std::to_string(numbers.size()) + " components (" + std::to_string(numbers.front()) +
         " to " + std::to_string(numbers.back()) + ")";
}

// Notes of one kind, one per component, the first notes_per_kind of them in full. A
// summary line stands for two or more; a single one beyond them is shown in full.
struct NotesOfAKind {
  std::vector<ReportNote> notes;
  ReportNote first_more;           // the note of the first component beyond those noted
  std::vector<std::int32_t> more;  // components beyond those noted

  void add(std::int32_t component, std::string note) {
    if (notes.size() < notes_per_kind) {
      notes.push_back({component, std::move(note)});
    } else {
      if (more.empty()) {
        first_more = {component, std::move(note)};
      }
      more.push_back(component);
    }
  }
  // The notes, then `summary` after the count and range of the rest, if any.
  void append_to(std::vector<ReportNote>& all, std::string_view summary) const {
    all.insert(all.end(), notes.begin(), notes.end());
    if (more.size() == 1) {
      all.push_back(first_more);
    } else if (!more.empty()) {
      all.push_back({0, std::to_string(more.size()) + " more components (" +
                            std::to_string(more.front()) + " to " +
                            std::to_string(more.back()) + ") " + std::string(summary)});
    }
  }
};

// The mole ratio of a present component that rounds to zero, quoted only with the
// digits the computation vouches for: its value, and a remark on its precision.
struct QuotedRatio {
  std::string value;
  std::string remark;
};

QuotedRatio mole_ratio_rounded_to_zero(double mole_ratio, const RatioTrust& trust) {
  switch (trust.doubt) {
    case RatioDoubt::differs_from_quotient:
      return {with_digits("%.5g", trust.direct), ratio_doubt_words(trust)};
    case RatioDoubt::below_rounding_level:
      return {{}, ratio_doubt_words(trust)};
    default:
      return {with_digits("%.5g", mole_ratio), {}};
  }
}

// The digits of a shown molar mass that carry information: "0.02" has one.
int significant_digits(std::string_view text) {
  int count = 0;
  bool leading = true;
  for (const char c : text) {
    if (c >= '1' && c <= '9') {
      leading = false;
    }
    if (c >= '0' && c <= '9' && !leading) {
      ++count;
    }
  }
  return count;
}

// Why the table shows values that are not numbers, naming the input that led there.
// Empty when the weight ratios are not numbers: they sum to zero, which the program
// said as the input was read.
std::string describe_not_finite(const ReportValues& values, std::span<const std::int32_t> rows,
                                const std::vector<std::string>& words) {
  for (const double w : values.weight_ratio) {
    if (!std::isfinite(w)) {
      return {};
    }
  }
  std::string shows;
  for (std::size_t i = 0; i < words.size(); ++i) {
    shows += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
  }
  const std::string head = "the table shows " + shows + " for " + components_counted(rows) + ": ";
  const std::span<const double> M = values.molar_mass;
  for (std::size_t i = 1; i < M.size(); ++i) {
    if (!std::isfinite(M[i] / M[0])) {
      return head + "the ratio of component " + std::to_string(i + 1) + "'s molar mass (" +
             with_digits("%.10g", M[i]) + ") to component 1's (" + with_digits("%.10g", M[0]) +
             ") is not a finite double";
    }
  }
  const auto largest = [](std::span<const double> v) {
    std::size_t at = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
      at = std::fabs(v[i]) > std::fabs(v[at]) ? i : at;
    }
    return at;
  };
  std::size_t least_mass = 0;
  for (std::size_t i = 1; i < M.size(); ++i) {
    least_mass = std::fabs(M[i]) < std::fabs(M[least_mass]) ? i : least_mass;
  }
  const std::size_t most_mass = largest(M);
  const std::size_t most_weight = largest(values.weight_ratio);
  return head + "the solve went beyond the range of doubles, with weight ratios up to " +
         with_digits("%.10g", std::fabs(values.weight_ratio[most_weight])) +
         " in size (component " + std::to_string(most_weight + 1) + ") and molar masses from " +
         with_digits("%.10g", M[least_mass]) + " (component " + std::to_string(least_mass + 1) +
         ") to " + with_digits("%.10g", M[most_mass]) + " (component " +
         std::to_string(most_mass + 1) + ")";
}

std::string describe_hidden_component_numbers(std::int32_t count) {
  const std::int32_t first_hidden = first_hidden_component_number();
  if (count < first_hidden) {
    return {};
  }
  const std::string stars(static_cast<std::size_t>(report_row_fields().number.width), '*');
  const std::string which = count == first_hidden ? "component " + std::to_string(count) + " is"
                                                  : "components " + std::to_string(first_hidden) +
                                                        " to " + std::to_string(count) + " are";
  return which + " numbered " + stars + " in the table; its rows keep the order of the input";
}

}  // namespace

std::string report_note_line(const ReportNote& note) {
  return note.component == 0 ? note.text
                             : "component " + std::to_string(note.component) + ": " + note.text;
}

std::string describe_hidden_row_values(double mole_ratio, const RatioTrust& trust,
                                       double weight_ratio, double molar_mass) {
  const ReportRowFields& fields = report_row_fields();
  // A ratio that rounds to zero is shown with five significant digits; a number too
  // wide for its column with all the digits it needs.
  const bool present = weight_ratio != 0 && std::isfinite(weight_ratio);
  std::string note;
  const auto hidden = [present](double value, const std::string& seen) {
    return present && value != 0 && std::isfinite(value) && shows_zero(seen);
  };
  const std::string mole_seen = shown_in_field(mole_ratio, fields.mole_ratio);
  // A present component's mole ratio that the solve gives as exactly 0 is hidden too
  // where the direct quotient says it is not 0.
  const bool solved_to_zero = present && mole_ratio == 0 && trust.doubt != RatioDoubt::none;
  if (is_asterisks(mole_seen)) {
    add_item(note, "mole ratio", with_digits("%.10g", mole_ratio), mole_seen);
  } else if (hidden(mole_ratio, mole_seen) || solved_to_zero) {
    const QuotedRatio quoted = mole_ratio_rounded_to_zero(mole_ratio, trust);
    add_item(note, "mole ratio", quoted.value, mole_seen, quoted.remark);
  }
  const std::string weight_seen = shown_in_field(weight_ratio, fields.weight_ratio);
  if (is_asterisks(weight_seen)) {
    add_item(note, "weight ratio", with_digits("%.10g", weight_ratio), weight_seen);
  } else if (hidden(weight_ratio, weight_seen)) {
    add_item(note, "weight ratio", with_digits("%.5g", weight_ratio), weight_seen);
  }
  const std::string mass_seen = shown_in_field(molar_mass, fields.molar_mass);
  if (is_asterisks(mass_seen)) {
    add_item(note, "molar mass", with_digits("%.10g", molar_mass), mass_seen);
  }
  return note;
}

std::vector<ReportNote> describe_report_notes(const ReportValues& values) {
  const ReportRowFields& fields = report_row_fields();
  const auto n = static_cast<std::int32_t>(values.mole_ratio.size());
  const std::string zero_seen = shown_in_field(0.0, fields.mole_ratio);

  NotesOfAKind hidden;
  NotesOfAKind residues;
  NotesOfAKind differing;
  std::vector<std::int32_t> not_finite_rows;
  std::vector<std::string> not_finite_words;
  std::vector<std::int32_t> mass_digits_lost;
  for (std::int32_t i = 1; i <= n; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    const double x = values.mole_ratio[at];
    const double w = values.weight_ratio[at];
    const double M = values.molar_mass[at];
    const RatioTrust& trust = values.trust[at];
    std::string note = describe_hidden_row_values(x, trust, w, M);
    if (!note.empty()) {
      hidden.add(i, std::move(note));
    }
    const std::string mole_seen = shown_in_field(x, fields.mole_ratio);
    // A mole ratio shown with digits that the direct quotient's would not show: the
    // solve lost them (one molar mass many orders above the others).
    if (trust.doubt == RatioDoubt::differs_from_quotient && !shows_zero(mole_seen) &&
        !is_asterisks(mole_seen) && std::isfinite(trust.direct) &&
        shown_in_field(trust.direct, fields.mole_ratio) != mole_seen) {
      differing.add(i, "mole ratio shown as " + mole_seen + ", where the direct quotient gives " +
                           with_digits("%.5g", trust.direct) + " (" + ratio_doubt_words(trust) + ")");
    }
    // Noted where the table shows a zero that looks like something else ("-.0000").
    if (trust.doubt == RatioDoubt::rounding_residue && shows_zero(mole_seen) &&
        mole_seen != zero_seen) {
      residues.add(i, "mole ratio shown as " + mole_seen + ", " + ratio_doubt_words(trust));
    }
    bool row_not_finite = false;
    for (const double value : {x, w, M}) {
      if (!std::isfinite(value)) {
        row_not_finite = true;
        const std::string word = shown_in_field(value, fields.mole_ratio);
        if (std::find(not_finite_words.begin(), not_finite_words.end(), word) ==
            not_finite_words.end()) {
          not_finite_words.push_back(word);
        }
      }
    }
    if (row_not_finite) {
      not_finite_rows.push_back(i);
    }
    const std::string mass_seen = shown_in_field(M, fields.molar_mass);
    double read_back = 0;
    if (!is_asterisks(mass_seen) && std::isfinite(M) && significant_digits(mass_seen) < 3 &&
        !(parse_real_token(mass_seen, read_back) == TokenVerdict::ok && read_back == M)) {
      mass_digits_lost.push_back(i);
    }
  }

  std::vector<ReportNote> notes;
  hidden.append_to(notes, "have ratios that round to 0.0000 or numbers too wide for their column");
  residues.append_to(notes,
                     "with a weight ratio of 0 show a rounding residue of 0 as their mole ratio");
  differing.append_to(notes, "show mole ratios that the direct quotients do not");
  if (std::string why = not_finite_rows.empty()
                            ? std::string()
                            : describe_not_finite(values, not_finite_rows, not_finite_words);
      !why.empty()) {
    notes.push_back({0, std::move(why)});
  }
  if (!mass_digits_lost.empty()) {
    const std::int32_t example = mass_digits_lost.front();
    const double M = values.molar_mass[static_cast<std::size_t>(example - 1)];
    const bool one = mass_digits_lost.size() == 1;
    notes.push_back({0, (one ? "the molar mass of component " : "the molar masses of components ") +
                            listed(mass_digits_lost, notes_per_kind) + (one ? " keeps" : " keep") +
                            " fewer than three significant digits in the table (" +
                            with_digits("%.10g", M) + " is shown as " +
                            shown_in_field(M, fields.molar_mass) +
                            "); the ratios use the values as typed"});
  }
  if (std::string numbers = describe_hidden_component_numbers(n); !numbers.empty()) {
    notes.push_back({0, std::move(numbers)});
  }
  return notes;
}

}  // namespace mixcal
