#pragma once

// The dialogue's own texts: each is written as a free-form line (one blank before it),
// but for count_below_one_text, which is the fatal report's detail line, written in its
// layout "(a)" with no blank.

#include <string_view>

namespace mixcal {

inline constexpr std::string_view title_text = "mixcal: convert weight ratio to mole ratio";
// The credit line is "mixcal version " and the version.
inline constexpr std::string_view version_text_start = "mixcal version ";
inline constexpr std::string_view count_question_text = "How many components are there? e.g. 3";
inline constexpr std::string_view count_below_one_text = "Number of components must be positive";
inline constexpr std::string_view exit_prompt_text = "Press ENTER to exit";

}  // namespace mixcal
