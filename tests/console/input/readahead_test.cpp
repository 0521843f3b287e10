#include "console/input/readahead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace mixcal {
namespace {

// A named file: in WebAssembly an unlinked one (as std::tmpfile makes) cannot be
// looked at.
TEST(InputReadahead, ARegularFileMayBeScannedToTheLimit) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "mixcal_input_readahead_test.txt";
  std::FILE* file = std::fopen(path.string().c_str(), "w+");
  ASSERT_NE(file, nullptr);
  std::fputs("2\n10 1\n", file);
  std::rewind(file);
  EXPECT_EQ(bytes_readable_without_waiting(file), regular_file_scan_limit);
  std::fclose(file);
  std::filesystem::remove(path);
}

#if defined(__GLIBC__)
// On a pipe only what the stream has already taken in may be looked at: reading
// further would wait for the writer, or take input meant for whoever reads next.
TEST(InputReadahead, APipeOffersOnlyWhatIsAlreadyBuffered) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string written = "\n40 1\n";
  ASSERT_EQ(write(ends[1], written.data(), written.size()), static_cast<ssize_t>(written.size()));
  std::FILE* reading = fdopen(ends[0], "r");
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(bytes_readable_without_waiting(reading), 0U);  // nothing read yet
  EXPECT_EQ(std::getc(reading), '\n');                     // takes in all the pipe holds
  EXPECT_EQ(bytes_readable_without_waiting(reading), written.size() - 1);
  for (std::size_t i = 1; i < written.size(); ++i) {
    std::getc(reading);
  }
  // The writer is still there: asking must not wait for it.
  EXPECT_EQ(bytes_readable_without_waiting(reading), 0U);
  std::fclose(reading);
  close(ends[1]);
}
#endif

}  // namespace
}  // namespace mixcal
