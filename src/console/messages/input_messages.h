#pragma once

// Wording of the reports on input: a request that could not be read, and input read by
// the rules that likely meant something else.

#include <string>
#include <string_view>

#include "console/input/free_form_reader.h"

namespace mixcal {

// The one-line message for a failed request, without the "mixcal: " prefix, e.g.
// `input line 3: expected the weight ratio of component 2, found "abc"`.
// `expected` names what the request was reading when it failed.
std::string describe_read_failure(const ReadOutcome& outcome, std::string_view expected);

// The one-line warning, without the "mixcal: " prefix, e.g.
// `input line 2: ignored "40" after the weight ratio of component 1`. `last_value`
// names the last value the request took; only ignored values mention it.
std::string describe_input_warning(const InputWarning& warning, std::string_view last_value);

}  // namespace mixcal
