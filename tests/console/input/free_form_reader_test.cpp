#include "console/input/free_form_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace mixcal {
namespace {

// Feeds a string to the reader as if it were standard input.
class FreeFormReaderTest : public ::testing::Test {
 protected:
  void feed(const std::string& text) {
    text_ = text;
    source_ = source_of_text(text_);
  }

  ReadOutcome read_integer(std::int32_t& value) {
    const std::array<FreeFormTarget, 1> targets{&value};
    return read_request(source_, targets);
  }
  ReadOutcome read_two_reals(double& first, double& second) {
    const std::array<FreeFormTarget, 2> targets{&first, &second};
    return read_request(source_, targets);
  }
  ReadOutcome read_line() { return read_request(source_, {}); }

  std::string text_;
  InputSource source_;
};

TEST_F(FreeFormReaderTest, ReadsTheDialogueWhateverTheLineLayout) {
  struct Case {
    const char* name;
    std::string input;
  };
  // Every input holds a count of 2, components (10, 0.5) and (30, 1.5), then the Enter.
  const Case cases[] = {
      {"one value pair a line", "2\n10 0.5\n30 1.5\n\n"},
      {"commas", "2\n10,0.5\n30 , 1.5\n\n"},
      {"pairs over two lines", "2\n10\n0.5\n30\n1.5\n\n"},
      {"blank lines skipped", "\n\n2\n\n10\n\n\n0.5\n30 1.5\n\n"},
      {"tabs and trailing blanks", "\t2\t\n 10\t0.5  \n30\t1.5\t\n\n"},
      {"CRLF line ends", "2\r\n10 0.5\r\n30 1.5\r\n\r\n"},
      {"comma at line end", "2\n10,\n0.5\n30 1.5\n\n"},
      {"rest of line discarded", "2 10 0.5\n10 0.5 99 junk\n30 1.5,,/\nanything at all\n"},
      {"last line without line end", "2\n10 0.5\n30 1.5\nx"},
      {"fortran exponents", "2\n1d1 5D-1\n3.0e1 0.15E1\n\n"},
      {"byte-order mark",
       "\xef\xbb\xbf"
       "2\r\n10 0.5\r\n30 1.5\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    feed(c.input);
    std::int32_t n = 0;
    double values[4] = {};
    ASSERT_EQ(read_integer(n).failure, ReadFailureKind::none);
    ASSERT_EQ(read_two_reals(values[0], values[1]).failure, ReadFailureKind::none);
    ASSERT_EQ(read_two_reals(values[2], values[3]).failure, ReadFailureKind::none);
    ASSERT_EQ(read_line().failure, ReadFailureKind::none);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(values[0], 10.0);
    EXPECT_EQ(values[1], 0.5);
    EXPECT_EQ(values[2], 30.0);
    EXPECT_EQ(values[3], 1.5);
    EXPECT_EQ(read_line().failure, ReadFailureKind::end_of_input);
  }
}

TEST_F(FreeFormReaderTest, ARequestWithNoTargetsConsumesExactlyOneLine) {
  feed("3 4\n\n5\n");
  EXPECT_EQ(read_line().failure, ReadFailureKind::none);  // "3 4"
  EXPECT_EQ(read_line().failure, ReadFailureKind::none);  // the empty line
  std::int32_t n = 0;
  ASSERT_EQ(read_integer(n).failure, ReadFailureKind::none);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(read_line().failure, ReadFailureKind::end_of_input);
}

TEST_F(FreeFormReaderTest, ReportsWhatFailedWhereAndWhatWasFound) {
  struct Case {
    const char* name;
    std::string input;
    ReadFailureKind failure;
    std::size_t target_index;
    std::int64_t line;
    std::string found;
  };
  const Case cases[] = {
      {"letters", "1\n\n10 abc\n", ReadFailureKind::malformed, 1, 3, "abc"},
      {"empty value between commas", "1\n10,,2\n", ReadFailureKind::empty_value, 1, 2, ""},
      {"leading comma", "1\n,10 2\n", ReadFailureKind::empty_value, 0, 2, ""},
      {"comma on the next line", "1\n10,\n,2\n", ReadFailureKind::empty_value, 1, 3, ""},
      {"repeat count", "1\n2*10\n", ReadFailureKind::malformed, 0, 2, "2*10"},
      {"slash", "1\n10 /\n", ReadFailureKind::malformed, 1, 2, "/"},
      {"quotes", "1\n'10' 2\n", ReadFailureKind::malformed, 0, 2, "'10'"},
      {"nan", "1\nnan 1\n", ReadFailureKind::malformed, 0, 2, "nan"},
      {"overflowing real", "1\n10 1e999\n", ReadFailureKind::out_of_range, 1, 2, "1e999"},
      {"lone carriage return", "1\n10\r0.5\n", ReadFailureKind::malformed, 0, 2, "10\r0.5"},
      {"NUL byte", std::string("1\n10 0.5\0\n", 10), ReadFailureKind::malformed, 1, 2,
       std::string("0.5\0", 4)},
      {"end of input mid-request", "1\n10\n\n", ReadFailureKind::end_of_input, 1, 4, ""},
      {"end of input at once", "1\n", ReadFailureKind::end_of_input, 0, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    feed(c.input);
    std::int32_t n = 0;
    ASSERT_EQ(read_integer(n).failure, ReadFailureKind::none);
    double mass = 0;
    double ratio = 0;
    const ReadOutcome outcome = read_two_reals(mass, ratio);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.target_index, c.target_index);
    EXPECT_EQ(outcome.line_number, c.line);
    EXPECT_EQ(outcome.found, c.found);
  }
}

TEST_F(FreeFormReaderTest, OnlyAWholeByteOrderMarkAtTheStartIsSkipped) {
  const struct {
    const char* name;
    std::string input;
    std::string found;
  } cases[] = {
      {"first two bytes of a mark",
       "\xef\xbb"
       "2\n",
       "\xef\xbb"
       "2"},
      {"mark after the start",
       " \xef\xbb\xbf"
       "2\n",
       "\xef\xbb\xbf"
       "2"},
      {"two marks",
       "\xef\xbb\xbf\xef\xbb\xbf"
       "2\n",
       "\xef\xbb\xbf"
       "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    feed(c.input);
    std::int32_t n = 0;
    const ReadOutcome outcome = read_integer(n);
    EXPECT_EQ(outcome.failure, ReadFailureKind::malformed);
    EXPECT_EQ(outcome.found, c.found);
  }
}

TEST_F(FreeFormReaderTest, WarningsSayWhereAndWhatWasSetAside) {
  feed("1,000 7\n18 0.7\n\n9 9\n");
  std::int32_t n = 0;
  ReadOutcome outcome = read_integer(n);
  ASSERT_EQ(outcome.failure, ReadFailureKind::none);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(outcome.warnings.size(), 2U);
  EXPECT_EQ(outcome.warnings[0].kind, InputWarningKind::comma_between_digits);
  EXPECT_EQ(outcome.warnings[0].text, "1,000");
  EXPECT_EQ(outcome.warnings[0].value_count, 2);
  EXPECT_EQ(outcome.warnings[1].kind, InputWarningKind::ignored_values);
  EXPECT_EQ(outcome.warnings[1].text, "000 7");
  EXPECT_EQ(outcome.warnings[1].line_number, 1);
  double mass = 0;
  double ratio = 0;
  EXPECT_TRUE(read_two_reals(mass, ratio).warnings.empty());
  EXPECT_TRUE(read_line().warnings.empty());  // the empty line
  outcome = read_line();
  ASSERT_EQ(outcome.warnings.size(), 1U);
  EXPECT_EQ(outcome.warnings[0].kind, InputWarningKind::values_at_enter);
  EXPECT_EQ(outcome.warnings[0].text, "9 9");
  EXPECT_EQ(outcome.warnings[0].line_number, 4);
}

TEST_F(FreeFormReaderTest, ReturnsEachValueAsTypedWithItsLine) {
  feed("  1.8e1 ,\n\n 0.70 x\n");
  double mass = 0;
  double ratio = 0;
  const ReadOutcome outcome = read_two_reals(mass, ratio);
  ASSERT_EQ(outcome.values.size(), 2U);
  EXPECT_EQ(outcome.values[0].text, "1.8e1");
  EXPECT_EQ(outcome.values[0].line_number, 1);
  EXPECT_EQ(outcome.values[1].text, "0.70");
  EXPECT_EQ(outcome.values[1].line_number, 3);
}

// After the final Enter, only the bytes that can be read without waiting are looked at.
TEST_F(FreeFormReaderTest, ValuesNeverReadAreSoughtOnlyWithinTheReadableBytes) {
  const std::string input = "1\n18 0.7\n\n\n , 40 1 \r\n50\n";
  const std::size_t after_enter = std::string("1\n18 0.7\n\n").size();
  struct Case {
    const char* name;
    std::size_t readable;
    std::optional<std::string> found;
    std::int64_t line;
    std::size_t taken;  // bytes read past the Enter line
  };
  const Case cases[] = {
      {"all of it: up to the end of the first line with a value", 1000, "40 1", 5, 11},
      {"up to the value's first byte", 5, "4", 5, 5},
      {"separators only", 3, std::nullopt, 0, 3},
      {"nothing", 0, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    feed(input);
    std::int32_t n = 0;
    double mass = 0;
    double ratio = 0;
    ASSERT_EQ(read_integer(n).failure, ReadFailureKind::none);
    ASSERT_EQ(read_two_reals(mass, ratio).failure, ReadFailureKind::none);
    ASSERT_EQ(read_line().failure, ReadFailureKind::none);
    const std::optional<InputWarning> unread = find_values_never_read(source_, c.readable);
    ASSERT_EQ(unread.has_value(), c.found.has_value());
    if (unread) {
      EXPECT_EQ(unread->kind, InputWarningKind::values_never_read);
      EXPECT_EQ(unread->text, *c.found);
      EXPECT_EQ(unread->line_number, c.line);
    }
    // Nothing beyond the readable bytes was taken.
    EXPECT_EQ(text_.size() - source_.text.size(), after_enter + c.taken);
  }
}

TEST_F(FreeFormReaderTest, CountMustBeAWholeNumberIn32Bits) {
  for (const char* input : {"3.0\n", "3e0\n", "2147483648\n", "three\n"}) {
    feed(input);
    std::int32_t n = 0;
    EXPECT_NE(read_integer(n).failure, ReadFailureKind::none) << input;
  }
}

TEST_F(FreeFormReaderTest, AVeryLongTokenIsRefusedAfterItsFirstBytes) {
  feed(std::string(max_token_length * 5, '1') + "\n");
  double mass = 0;
  double ratio = 0;
  const ReadOutcome outcome = read_two_reals(mass, ratio);
  EXPECT_EQ(outcome.failure, ReadFailureKind::too_long);
  EXPECT_EQ(outcome.found.size(), max_token_length);
  // The longest token accepted is read in full.
  feed(std::string(max_token_length - 2, '0') + "25 1\n");
  ASSERT_EQ(read_two_reals(mass, ratio).failure, ReadFailureKind::none);
  EXPECT_EQ(mass, 25.0);
}

TEST_F(FreeFormReaderTest, LongRunsOfSeparatorsAreSkipped) {
  feed(std::string(1 << 20, ' ') + "7" + std::string(1 << 20, ',') + "\n");
  std::int32_t n = 0;
  ASSERT_EQ(read_integer(n).failure, ReadFailureKind::none);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(read_line().failure, ReadFailureKind::end_of_input);
}

}  // namespace
}  // namespace mixcal
