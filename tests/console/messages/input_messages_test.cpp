#include "console/messages/input_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "text/quoted_excerpt.h"

namespace mixcal {
namespace {

ReadOutcome failed(ReadFailureKind kind, std::int64_t line, std::string found = {}) {
  ReadOutcome outcome;
  outcome.failure = kind;
  outcome.line_number = line;
  outcome.found = std::move(found);
  return outcome;
}

TEST(DescribeReadFailure, NamesWhatWasExpectedWhereAndWhatWasFound) {
  struct Case {
    ReadOutcome outcome;
    const char* expected;
  };
  ReadOutcome read_error = failed(ReadFailureKind::read_error, 1);
  read_error.system_error = EISDIR;
  const Case cases[] = {
      {failed(ReadFailureKind::malformed, 3, "abc"),
       "input line 3: expected the weight ratio of component 2, found \"abc\""},
      {failed(ReadFailureKind::end_of_input, 7),
       "end of input: expected the weight ratio of component 2"},
      {failed(ReadFailureKind::out_of_range, 2, "1e999"),
       "input line 2: expected the weight ratio of component 2, found \"1e999\", which is out of "
       "range"},
      {failed(ReadFailureKind::empty_value, 4),
       "input line 4: expected the weight ratio of component 2, found an empty value before a "
       "comma"},
      {failed(ReadFailureKind::too_long, 1, std::string(1000, '9')),
       "input line 1: expected the weight ratio of component 2, found "
       "\"9999999999999999999999999999999999999999...\", longer than 1000 characters"},
      {read_error,
       "cannot read standard input (Is a directory): expected the weight ratio of component 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe_read_failure(c.outcome, "the weight ratio of component 2"), c.expected);
  }
}

TEST(QuotedExcerpt, EscapesWhatATerminalWouldInterpret) {
  EXPECT_EQ(quoted_excerpt("abc"), "\"abc\"");
  EXPECT_EQ(quoted_excerpt(std::string("a\0b", 3)), "\"a\\x00b\"");
  EXPECT_EQ(quoted_excerpt("\x1b[2J"), "\"\\x1b[2J\"");
  EXPECT_EQ(quoted_excerpt("~\x7f"), "\"~\\x7f\"");  // DEL is a control byte; '~' is not
  EXPECT_EQ(quoted_excerpt("tab\there\r"), "\"tab\\there\\r\"");
  EXPECT_EQ(quoted_excerpt("say \"hi\" \\"), "\"say \\\"hi\\\" \\\\\"");
  EXPECT_EQ(quoted_excerpt("\xc3\xa9t\xff"), "\"\\xc3\\xa9t\\xff\"");
  EXPECT_EQ(quoted_excerpt(std::string(40, 'x')), "\"" + std::string(40, 'x') + "\"");
  EXPECT_EQ(quoted_excerpt(std::string(41, 'x')), "\"" + std::string(40, 'x') + "...\"");
}

}  // namespace
}  // namespace mixcal
