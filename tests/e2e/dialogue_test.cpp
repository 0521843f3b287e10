// Whole dialogues run through the built program. Each case in cases/ is a set of files
// NAME.in (standard input), NAME.out (standard output, byte for byte), NAME.err
// (standard error, byte for byte) and NAME.status (the exit status). The expected
// files spell the program's version as @MIXCAL_VERSION@, so that a new version changes
// no case.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"

namespace mixcal {
namespace {

using testing::read_file;
using testing::run_program;

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(MIXCAL_CASES_DIR)) {
    if (entry.path().extension() == ".in") {
      names.push_back(entry.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string expected_text(const std::string& path) {
  std::string text = read_file(path);
  const std::string placeholder = "@MIXCAL_VERSION@";
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), MIXCAL_VERSION);
  }
  return text;
}

class DialogueCase : public ::testing::TestWithParam<std::string> {};

TEST_P(DialogueCase, GivesTheExpectedOutputAndStatus) {
  const std::string base = std::string(MIXCAL_CASES_DIR) + "/" + GetParam();
  const testing::ProgramRun run = run_program(read_file(base + ".in"));
  EXPECT_EQ(run.standard_output, expected_text(base + ".out"));
  EXPECT_EQ(run.standard_error, expected_text(base + ".err"));
  EXPECT_EQ(std::to_string(run.exit_status) + "\n", read_file(base + ".status"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogueCase, ::testing::ValuesIn(case_names()),
                         [](const ::testing::TestParamInfo<std::string>& param_info) {
                           return param_info.param;
                         });

TEST(Dialogue, ArgumentsAreIgnored) {
  const std::string input = "3\n10 0.2\n20 0.3\n40 0.5\n\n";
  const testing::ProgramRun plain = run_program(input);
  const testing::ProgramRun with_arguments =
      run_program(input, {.arguments = "--help -v input.txt"});
  EXPECT_EQ(plain.exit_status, 0);
  EXPECT_EQ(with_arguments.exit_status, 0);
  EXPECT_EQ(plain.standard_output, with_arguments.standard_output);
  EXPECT_EQ(with_arguments.standard_error, "");
}

// A program that drives mixcal through pipes answers each prompt once it has read it;
// a prompt left in mixcal's buffer while it waits for input would deadlock them both.
TEST(Dialogue, EachPromptReachesAPipeBeforeTheProgramWaits) {
  const testing::Conversation conversation =
      testing::converse({{"How many components are there? e.g. 3\n", "2\n"},
                         {"of component 1\n", "10 1\n"},
                         {"of component 2\n", "30 1\n"},
                         {"Press ENTER to exit\n", "\n"}},
                        10000);
  EXPECT_EQ(conversation.exchanges_completed, 4U) << conversation.standard_output;
  EXPECT_EQ(conversation.exit_status, 0);
  EXPECT_EQ(conversation.standard_output,
            expected_text(std::string(MIXCAL_CASES_DIR) + "/two_components_exact.out"));
}

}  // namespace
}  // namespace mixcal
