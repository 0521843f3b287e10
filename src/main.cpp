// mixcal: converts a mixture's composition from weight ratios to mole ratios.
// The entry point and the dialogue with the user.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/dialogue/dialogue_texts.h"
#include "console/dialogue/requests.h"
#include "console/messages/stop_reasons.h"
#include "console/messages/value_warnings.h"
#include "console/output/fatal_report.h"
#include "console/output/output_lines.h"
#include "console/output/program_layouts.h"
#include "console/output/stop.h"
#include "console/report/report_notes.h"
#include "console/report/report_table.h"
#include "console/terminal/diagnostic.h"
#include "console/terminal/progress_line.h"
#include "conversion/conversion_workspace.h"
#include "conversion/convert_weight_to_mole.h"
#include "conversion/mole_ratio_trust.h"
#include "conversion/singular_system.h"
#include "wording/stop_words.h"

namespace mixcal {

namespace {

// Does not return, which run_dialogue relies on: its report would otherwise be built from an
// elimination that broke off. The workspace is still read here, after the failed solve, for the
// components involved and the span of molar masses.
[[noreturn]] void stop_with_zero_pivot_report(std::int32_t step,
                                              const ConversionWorkspace& workspace) {
  const std::array<FieldValue, 2> detail{std::string_view("  Zero pivot on step "), step};
  stop_with_fatal_report(zero_pivot_layout, detail,
                         zero_pivot_words(step, components_making_system_singular(workspace),
                                          molar_mass_span_of_positive_input(workspace)));
}

// Any status but too_large gets the refusal's words, obtained included, so callers must rule that
// one out first.
[[noreturn]] void stop_with_storage_failure(StorageStatus status) {
  stop_with_message(ExitStatus::storage_failure, status == StorageStatus::too_large
                                                     ? too_large_words
                                                     : storage_refused_words);
}

// Needs a workspace of at least one component, since it takes the address of element 1;
// run_dialogue stops on smaller counts before obtaining one.
ReportValues report_values(const ConversionWorkspace& workspace,
                           std::span<const RatioTrust> trust) {
  const auto n = static_cast<std::size_t>(workspace.mole_ratio.size);
  // Indices start at 1, so each pair is the first element's address and the n doubles from there;
  // the weight ratios are column 1 of their array, where run_dialogue had them entered.
  return {{&workspace.mole_ratio(1), n},
          {workspace.weight_ratio_array.column_data(1), n},
          {&workspace.molar_weight_array(1), n},
          trust};
}

// After the table, on standard error: what its rows round away or cannot show.
void write_report_notes(const ReportValues& values) {
  // The table reaches the console before the notes on it.
  flush_output_or_stop();
  // Components are numbered from 1, which leaves 0 to mark a note that belongs to no single one.
  for (const ReportNote& note : describe_report_notes(values)) {
    if (note.component == 0) {
      write_diagnostic_line(note.text);
    } else {
      write_component_diagnostic_line(note.component,
                                      "component " + std::to_string(note.component) + ": ",
                                      note.text);
    }
  }
}

void run_dialogue() {
  static const Layout prompt_layout = program_layout(component_prompt_layout);

  write_free_form_line(title_text);
  write_free_form_line(std::string(version_text_start) + MIXCAL_VERSION);
  write_empty_line();
  write_free_form_line(count_question_text);

  std::int32_t n = 0;
  // The count comes back through n; the returned text serves only to describe a count below one.
  const ValueText typed_count = request_component_count(n);
  if (n <= 0) {
    const std::array<FieldValue, 1> detail{count_below_one_text};
    stop_with_fatal_report(fatal_report_layout, detail, describe_count_below_one(typed_count));
  }

  // Held until the dialogue returns, just before the process exits (or to the exit of a
  // stop); the report is printed from it.
  ConversionWorkspace workspace;
  if (const StorageStatus obtained = obtain_workspace(n, workspace);
      obtained != StorageStatus::obtained) {
    stop_with_storage_failure(obtained);
  }

  // Inclusive and from 1, as the arrays are indexed: n = 3 asks for components 1, 2 and 3.
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::array<FieldValue, 1> number{i};
    write_fixed_layout_line(prompt_layout, number);
    // References into the workspace, so what request_component assigns is already in place for the
    // solve.
    double& molar_mass = workspace.molar_weight_array(i);
    double& weight_ratio = workspace.weight_ratio_array(i, 1);
    const std::vector<ValueText> typed = request_component(i, molar_mass, weight_ratio);
    for (const std::string& warning :
         describe_component_values(i, molar_mass, weight_ratio, typed)) {
      write_component_diagnostic_line(i, {}, warning);
    }
  }
  // Only a warning: the solve still goes ahead.
  if (weight_ratios_sum_to_zero(workspace)) {
    write_diagnostic_line(describe_weight_ratios_sum_to_zero());
  }

  // A long solve says how far it is on the terminal; the line is gone before the table.
  ProgressLine progress_line = start_progress_line(n - 1);
  const SolveProgress progress{&progress_panel_done, &progress_line};
  const SolveStatus solved = convert_weight_to_mole(workspace, &progress);
  // Cleared before the status is looked at, so that the stop messages below do not meet a leftover
  // progress line either.
  clear_progress_line(progress_line);
  if (solved.storage_refused) {
    stop_with_storage_failure(StorageStatus::refused);
  }
  // Zero means that no pivot was zero; any other value is the step to report.
  if (solved.zero_pivot_step != 0) {
    stop_with_zero_pivot_report(solved.zero_pivot_step, workspace);
  }

  // Kept in a named variable because the report reads its ratios through a span until the notes
  // are written.
  const MoleRatioTrust trust = assess_mole_ratios(workspace);
  const ReportValues values = report_values(workspace, trust.ratio);
  write_report_table(values);
  write_report_notes(values);
  write_empty_line();
  write_free_form_line(exit_prompt_text);
  request_enter();
}

}  // namespace

}  // namespace mixcal

int main() {
  mixcal::stop_when_storage_is_refused();
  mixcal::run_dialogue();
  // Reached only when the dialogue returns; the failures above end the run from inside it with
  // their own stops.
  mixcal::stop_run(mixcal::ExitStatus::success);
}
