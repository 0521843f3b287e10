#include "text/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace mixcal {
namespace {

TEST(JsonString, EscapesWhatJsonCannotHoldAsItIs) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {R"(found "3,5" and \)", R"("found \"3,5\" and \\")"},
      {"tab\tline\nnul" + std::string(1, '\0') + "del\x7f",
       R"("tab\u0009line\u000anul\u0000del\u007f")"},
      // Bytes from 0x80 up stand for the characters of those codes, as the page reads
      // the program's output.
      {"caf\xc3\xa9 \xff", R"("caf\u00c3\u00a9 \u00ff")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_string(c.text), c.json) << c.json;
  }
  // A formula's error keeps its UTF-8 text.
  EXPECT_EQ(json_string("\"caf\xc3\xa9\"", HighBytes::utf8), "\"\\\"caf\xc3\xa9\\\"\"");
}

}  // namespace
}  // namespace mixcal
