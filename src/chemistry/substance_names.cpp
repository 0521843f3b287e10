#include "chemistry/substance_names.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace mixcal {

namespace {

constexpr SubstanceName table[] = {
#include "chemistry/substance_name_table.inc"
};

char small_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` without blanks at either end, in small letters.
std::string key_of(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  std::string key(text);
  std::transform(key.begin(), key.end(), key.begin(), small_letter);
  return key;
}

// Letters added, removed or changed, and neighbours swapped, to make one string the
// other (the optimal string alignment distance).
std::size_t edits_between(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) {
    d[i][0] = i;
  }
  for (std::size_t j = 0; j <= b.size(); ++j) {
    d[0][j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::span<const SubstanceName> substance_names() { return table; }

const SubstanceName* find_substance(std::string_view text) {
  // Every formula read asks, so the keys are made once: one lookup, not 343 comparisons.
  static const std::unordered_map<std::string, const SubstanceName*> by_key = [] {
    std::unordered_map<std::string, const SubstanceName*> keys;
    for (const SubstanceName& substance : table) {
      keys.emplace(key_of(substance.name), &substance);
    }
    return keys;
  }();
  const auto found = by_key.find(key_of(text));
  return found == by_key.end() ? nullptr : found->second;
}

bool looks_like_a_name(std::string_view text) {
  std::size_t run = 0;
  for (const char c : text) {
    run = c >= 'a' && c <= 'z' ? run + 1 : 0;
    if (run == 4) {
      return true;
    }
  }
  return false;
}

const SubstanceName* closest_substance(std::string_view text) {
  const std::string key = key_of(text);
  // Longer than any name and its two edits: nothing is near.
  if (key.size() > 64) {
    return nullptr;
  }
  const std::size_t allowed = std::min<std::size_t>(2, std::max<std::size_t>(1, key.size() / 4));
  const SubstanceName* closest = nullptr;
  std::size_t fewest = allowed + 1;
  for (const SubstanceName& substance : table) {
    const std::size_t edits = edits_between(key, key_of(substance.name));
    if (edits < fewest) {
      fewest = edits;
      closest = &substance;
    }
  }
  return closest;
}

}  // namespace mixcal
