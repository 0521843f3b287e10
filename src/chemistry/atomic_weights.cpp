#include "chemistry/atomic_weights.h"

#include <algorithm>
#include <iterator>

namespace mixcal {

namespace {

constexpr Element table[] = {
#include "chemistry/atomic_weight_table.inc"
};

}  // namespace

std::span<const Element> elements() { return table; }

const Element* element_with_symbol(std::string_view symbol) {
  const auto found = std::find_if(std::begin(table), std::end(table),
                                  [symbol](const Element& e) { return e.symbol == symbol; });
  return found == std::end(table) ? nullptr : &*found;
}

}  // namespace mixcal
