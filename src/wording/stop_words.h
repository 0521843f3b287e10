#pragma once

// Why a conversion stopped, in words: a count of components it cannot take, storage it
// cannot have, a system with no unique solution. The console writes them beside its
// fatal reports, the library returns them as a result's message.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "conversion/singular_system.h"

namespace mixcal {

// The storage failures, in the words the console program reports them with.
inline constexpr std::string_view too_large_words =
    "Integer overflow when calculating the amount of memory to allocate";
inline constexpr std::string_view storage_refused_words = "Allocation would exceed memory limit";

// A count below 1, `count` quoted as its front end quotes values: "the number of
// components must be at least 1, found "0"".
std::string count_below_one_words(std::string_view count);

// A count beyond the largest one the workspace's size check lets through: "too many
// components: 23172, where at most 23171 can be converted".
std::string too_many_components_words(std::size_t count, std::int32_t most);

// Why a zero pivot on `step` stopped the conversion, in one line: the components whose
// input made the system singular, when there are any, else the step.
// `span`, where known, says that the input was all positive and how far its molar
// masses spread.
std::string zero_pivot_words(std::int32_t step, std::span<const std::int32_t> components,
                             MolarMassSpan span = {});

}  // namespace mixcal
