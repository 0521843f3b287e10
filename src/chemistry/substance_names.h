#pragma once

// Substances asked for by name ("ethanol", "sulfuric acid") instead of by formula: the
// names of data/substance_names.txt and data/inorganic_substance_names.txt, matched
// whatever their letters' case, each with the formula it stands for.

#include <span>
#include <string_view>

namespace mixcal {

struct SubstanceName {
  const char* name;     // as the list writes it ("Acetic acid"); matched in small letters
  const char* formula;  // what it stands for ("C2H4O2")
  double listed_weight;  // the molecular weight the list gives, g/mol
};

// Every known name, in the list's order.
std::span<const SubstanceName> substance_names();

// The substance `text` names, its letters' case aside and blanks at either end
// ignored; null if it names none.
const SubstanceName* find_substance(std::string_view text);

// Whether `text` is written as a name rather than as a formula: it holds four small
// letters in a row, which no formula does (a symbol has at most one after its capital),
// and every name does; shorter runs ("nan", "co") keep the formula reader's message.
bool looks_like_a_name(std::string_view text);

// The known name nearest to `text` by the fewest letters added, removed, changed or
// swapped, if it is near enough to be what was meant (at most one edit in four letters,
// and two at most); null if none is.
const SubstanceName* closest_substance(std::string_view text);

}  // namespace mixcal
