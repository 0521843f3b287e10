#pragma once

// The layouts the program writes its fixed-layout lines in, kept as text.

#include <string_view>

namespace mixcal {

inline constexpr std::string_view fatal_report_layout = "(a)";
inline constexpr std::string_view component_prompt_layout =
    "(' Input molar weight and weight ratio of component',I2)";
inline constexpr std::string_view zero_pivot_layout = "(a,i8)";

}  // namespace mixcal
