// What the program does with input and surroundings it cannot work with: it must end
// with the right status and a clear message, without crashing, hanging or claiming
// success.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "console/dialogue/dialogue_texts.h"
#include "run_program.h"
#include "sanitizers.h"

namespace mixcal {
namespace {

using testing::ProgramRun;
using testing::run_program;
using testing::RunOptions;

const std::string banner = " " + std::string(title_text) + "\n " + std::string(version_text_start) +
                           MIXCAL_VERSION + "\n\n " + std::string(count_question_text) + "\n";
const std::string prompt_1 = " Input molar weight and weight ratio of component 1\n";

// A guard against a hang: the program is ended after this many seconds.
const std::string time_limit = "timeout 60 ";

TEST(StorageLimits, TheLargestCountObtainsItsWorkspace) {
  if (MIXCAL_UNDER_ASAN) {
    GTEST_SKIP()
        << "AddressSanitizer's allocator writes the shadow of all 12.9 GB (about a minute)";
  }
  // 23171 components: three 23170^2 matrices, about 12.9 GB of address space that
  // is never touched; the run then meets the end of input at the first component.
  const ProgramRun run = run_program("23171\n", {.shell_prefix = time_limit});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.standard_output, banner + prompt_1);
  EXPECT_EQ(run.standard_error, "mixcal: end of input: expected the molar mass of component 1\n");
}

TEST(StorageLimits, ARefusedRequestIsReportedNotCrashedOn) {
  if (MIXCAL_UNDER_ASAN) {
    GTEST_SKIP() << "an address-space limit conflicts with AddressSanitizer's shadow memory";
  }
  // 20000 components need about 9.6 GB; 4 GB of address space cannot hold them.
  const ProgramRun run = run_program("20000\n", {.shell_prefix = "ulimit -v 4000000;"});
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_EQ(run.standard_output, banner);
  EXPECT_EQ(run.standard_error, "mixcal: Allocation would exceed memory limit\n");
}

TEST(StorageLimits, TheSolveNeedsNoStorageBeyondTheWorkspace) {
  if (MIXCAL_UNDER_ASAN || MIXCAL_TESTS_EMULATED) {
    GTEST_SKIP() << "an address-space limit conflicts with AddressSanitizer's shadow memory "
                    "and is ignored by qemu-user";
  }
  // 3000 components: the workspace's three 2999^2 matrices (216 MB) fit in 260 MB of
  // address space, and the solve works in one of them, so the run reaches its table.
  std::string input = "3000\n";
  for (int i = 0; i < 3000; ++i) {
    input += "10 1\n";
  }
  const ProgramRun run = run_program(input + "\n", {.shell_prefix = "ulimit -v 260000;"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.standard_output.find("      1         0.0003        0.0003         10.00\n"),
            std::string::npos);
  EXPECT_EQ(run.standard_error,
            "mixcal: components 100 to 3000 are numbered ** in the table; its rows keep the order "
            "of the input\n");
}

// The solver obtains its panel of multipliers (1000 x 32 doubles) after the
// workspace, when every value has been read: that is where a run of 1000 components
// needs the most address space. So the largest limit under which the run does not
// reach its table is one that refuses the panel, and that must be reported as any
// refused storage is, not crashed on. The limit depends on the machine's libraries,
// so it is found by halving between one that refuses the workspace (its three 999^2
// matrices alone take 23,392 KiB) and one that holds the whole run.
TEST(StorageLimits, ARefusedPanelOfMultipliersIsReportedNotCrashedOn) {
  if (MIXCAL_UNDER_ASAN || MIXCAL_TESTS_EMULATED) {
    GTEST_SKIP() << "an address-space limit conflicts with AddressSanitizer's shadow memory "
                    "and is ignored by qemu-user";
  }
  constexpr int count = 1000;
  std::string input = std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) {
    input += "10 1\n";
  }
  input += "\n";
  const auto run_within = [&input](long kib) {
    return run_program(input, {.shell_prefix = "ulimit -v " + std::to_string(kib) + ";"});
  };
  long refused = 23'392;  // KiB
  long holds = 200'000;
  ASSERT_EQ(run_within(refused).standard_output, banner);
  ASSERT_EQ(run_within(holds).exit_status, 0);
  while (holds - refused > 1) {
    const long middle = refused + (holds - refused) / 2;
    (run_within(middle).exit_status == 0 ? holds : refused) = middle;
  }
  const ProgramRun run = run_within(refused);
  SCOPED_TRACE("under a limit of " + std::to_string(refused) + " KiB");
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_EQ(run.standard_error, "mixcal: Allocation would exceed memory limit\n");
  // Every component was asked for, and no table followed.
  std::size_t prompts = 0;
  for (std::size_t at = run.standard_output.find(prompt_1.substr(0, 40)); at != std::string::npos;
       at = run.standard_output.find(prompt_1.substr(0, 40), at + 1)) {
    ++prompts;
  }
  EXPECT_EQ(prompts, static_cast<std::size_t>(count));
  EXPECT_EQ(run.standard_output.find("Mole ratio"), std::string::npos);
}

// Under every address-space limit from the smallest the program loads in to one that
// holds its run, storage refused anywhere (a layout's text, a line of output, before
// the workspace is sought) ends the run as the storage stop, never as an abort.
TEST(StorageLimits, StorageRefusedAnywhereEndsAsTheStorageStop) {
  if (MIXCAL_UNDER_ASAN || MIXCAL_TESTS_EMULATED) {
    GTEST_SKIP() << "an address-space limit conflicts with AddressSanitizer's shadow memory "
                    "and is ignored by qemu-user";
  }
  const std::string input = "2\n18 1\n46 1\n\n";
  const auto run_within = [&input](long kib) {
    return run_program(input, {.shell_prefix = "ulimit -v " + std::to_string(kib) + ";"});
  };
  // The loader itself needs a few MiB: below that the shell reports 127.
  long fails_to_load = 512;
  long holds = 100'000;
  ASSERT_EQ(run_within(holds).exit_status, 0);
  while (holds - fails_to_load > 1) {
    const long middle = fails_to_load + (holds - fails_to_load) / 2;
    (run_within(middle).exit_status == 127 ? fails_to_load : holds) = middle;
  }
  int stops = 0;
  for (long kib = fails_to_load + 1; kib < fails_to_load + 1024; kib += 4) {
    const ProgramRun run = run_within(kib);
    SCOPED_TRACE("under a limit of " + std::to_string(kib) + " KiB");
    if (run.exit_status == 127) continue;  // the loader again (its needs are not monotone)
    ASSERT_TRUE(run.exit_status == 0 || run.exit_status == 3) << run.standard_error;
    if (run.exit_status == 3) {
      EXPECT_EQ(run.standard_error, "mixcal: Allocation would exceed memory limit\n");
      ++stops;
    }
  }
  EXPECT_GT(stops, 0) << "no limit refused the program storage: the test shows nothing";
}

TEST(EndlessInput, DevZeroEndsAtOnceWithAnInputError) {
  const ProgramRun run = run_program("", {.input_path = "/dev/zero", .shell_prefix = time_limit});
  std::string forty_nul_bytes;
  for (int i = 0; i < 40; ++i) {
    forty_nul_bytes += "\\x00";
  }
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.standard_output, banner);
  EXPECT_EQ(run.standard_error,
            "mixcal: input line 1: expected the number of components (a whole number), found \"" +
                forty_nul_bytes + "...\", longer than 1000 characters\n");
}

// Writes `count` copies of `byte` without holding them in memory, so that the test
// process (which the shell starting the program is forked from) stays small.
void write_repeated(std::ofstream& file, char byte, std::size_t count) {
  const std::string chunk(1 << 16, byte);
  for (; count >= chunk.size(); count -= chunk.size()) {
    file << chunk;
  }
  file << chunk.substr(0, count);
}

// A line of 100 MB is read in bounded memory, whether it is mostly blanks around a
// value or one enormous token.
TEST(EndlessInput, AHundredMegabyteLineIsReadInSmallMemory) {
  const std::string path = "/tmp/mixcal_e2e_long_line_" + std::to_string(::getpid());
  constexpr std::size_t length = 100'000'000;
  for (const bool enormous_token : {false, true}) {
    {
      std::ofstream file(path, std::ios::binary);
      if (enormous_token) {
        write_repeated(file, '7', length);
      } else {
        write_repeated(file, ' ', length);
        file << "1";
        write_repeated(file, ' ', length / 10);
        file << "\n18 0.7\n";
      }
      file << "\n";
    }
    const ProgramRun run = run_program("", {.input_path = path, .shell_prefix = time_limit});
    SCOPED_TRACE(enormous_token ? "one enormous token" : "blanks around the count");
    if (enormous_token) {
      EXPECT_EQ(run.exit_status, 2);
      EXPECT_NE(run.standard_error.find("longer than 1000 characters"), std::string::npos);
    } else {
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_NE(run.standard_output.find("      1         1.0000        1.0000         18.00\n"),
                std::string::npos);
    }
    if (!MIXCAL_UNDER_ASAN && !MIXCAL_TESTS_EMULATED) {
      EXPECT_LT(run.peak_resident_kib, 16 * 1024);
    }
  }
  std::remove(path.c_str());
  if (MIXCAL_TESTS_EMULATED) {
    GTEST_SKIP() << "the input was read as it should, but the resident-memory figure is not "
                    "checked: under qemu-user it counts the emulator";
  }
}

TEST(OutputFailures, AFullDiskIsReportedAndNeverSuccess) {
  const ProgramRun run =
      run_program("1\n18 0.7\n\n", {.output_path = "/dev/full", .shell_prefix = time_limit});
  EXPECT_EQ(run.exit_status, 4);
  EXPECT_EQ(run.standard_error, "mixcal: cannot write standard output: No space left on device\n");
}

TEST(OutputFailures, AClosedPipeEndsTheProgramQuietly) {
  for (bool ignore_sigpipe : {false, true}) {
    const ProgramRun run = testing::run_program_into_closed_pipe("1\n18 0.7\n\n", ignore_sigpipe);
    EXPECT_EQ(run.exit_status, 128 + SIGPIPE) << "SIGPIPE ignored: " << ignore_sigpipe;
    EXPECT_EQ(run.standard_error, "") << "SIGPIPE ignored: " << ignore_sigpipe;
  }
}

}  // namespace
}  // namespace mixcal
