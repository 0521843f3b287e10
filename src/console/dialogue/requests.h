#pragma once

// The dialogue's requests: each reads a fresh line from standard input after flushing
// standard output, and ends the run with ExitStatus::input_error and a report on
// standard error when the input cannot be read as asked.

#include <cstdint>
#include <vector>

#include "console/input/free_form_reader.h"

namespace mixcal {

// Reads the component count; returns it as typed.
ValueText request_component_count(std::int32_t& count);

// Reads the molar mass and the weight ratio of component `component`; returns the two
// as typed.
std::vector<ValueText> request_component(std::int32_t component, double& molar_mass,
                                         double& weight_ratio);

// Reads and discards one line: the Enter that ends the run. Values that follow it and
// can be seen without waiting are named on standard error, since they were never read.
void request_enter();

}  // namespace mixcal
