// mixcal: converts a mixture's composition from weight ratios to mole ratios.
// The entry point and the dialogue with the user.

#include <array>
#include <cstdint>

#include "console/console_input.h"
#include "console/console_output.h"
#include "console/fatal_report.h"
#include "console/program_layouts.h"
#include "console/stop.h"
#include "conversion/conversion_workspace.h"
#include "conversion/convert_weight_to_mole.h"

namespace mixcal {

namespace {

constexpr std::string_view dash_line = "----------- ------------ -------------- ------------";
constexpr std::string_view header_line = " Component   Mole ratio   Weight ratio   Molar mass ";

void run_dialogue() {
  static const Layout prompt_layout = program_layout(component_prompt_layout);
  static const Layout row_layout = program_layout(report_row_layout);

  write_free_form_line("mixcal: convert weight ratio to mole ratio");
  write_free_form_line("mixcal version " MIXCAL_VERSION);
  write_empty_line();
  write_free_form_line("How many components are there? e.g. 3");

  std::int32_t n = 0;
  request_component_count(n);
  if (n <= 0) {
    const std::array<FieldValue, 1> detail{
        std::string_view("Number of components must be positive")};
    stop_with_fatal_report(fatal_report_layout, detail);
  }

  // Kept to the end of the process; the report is printed from it.
  ConversionWorkspace workspace = obtain_workspace(n);

  for (std::int32_t i = 1; i <= n; ++i) {
    const std::array<FieldValue, 1> number{i};
    write_fixed_layout_line(prompt_layout, number);
    request_component(i, workspace.molar_weight_array(i), workspace.weight_ratio_array(i, 1));
  }

  convert_weight_to_mole(workspace);

  write_empty_line();
  write_free_form_line(dash_line);
  write_free_form_line(header_line);
  write_free_form_line(dash_line);
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::array<FieldValue, 4> row{i, workspace.mole_ratio(i),
                                        workspace.weight_ratio_array(i, 1),
                                        workspace.molar_weight_array(i)};
    write_fixed_layout_line(row_layout, row);
  }
  write_free_form_line(dash_line);
  write_empty_line();
  write_free_form_line("Press ENTER to exit");
  request_enter();
}

}  // namespace

}  // namespace mixcal

int main() {
  mixcal::run_dialogue();
  mixcal::stop_run(mixcal::ExitStatus::success);
}
