/*
 * Supplies the characters of an input source and keeps its line count. get_byte draws first on a
 * small stack of returned bytes, then on the stream or the text in memory, and read_char builds on
 * it to fold line ends. Only read_char advances the line count, so characters must be taken
 * through it for reported lines to be right.
 */
#include "console/input/byte_source.h"

#include <cstdlib>
#include <iterator>

#include "console/terminal/web_page.h"

namespace mixcal {

namespace {

// Files saved by some editors begin with the UTF-8 encoding of U+FEFF.
void skip_byte_order_mark(InputSource& source) {
  constexpr int mark[3] = {0xEF, 0xBB, 0xBF};
  int seen[3] = {};
  int count = 0;
  bool matched = true;
  while (matched && count < 3) {
    seen[count] = get_byte(source);
    matched = seen[count] == mark[count];
    ++count;
  }
  if (matched) {
    return;
  }
  // Returned last byte first because pending is a stack: after EF BB 41, pushing 41, BB, EF makes
  // EF come out first again.
  for (int i = count; i-- > 0;) {
    unget_byte(source, seen[i]);
  }
}

}  // namespace

int get_byte(InputSource& source) {
  if (source.pending_count > 0) {
    return source.pending[--source.pending_count];
  }
  if (source.readable == 0) {
    return EOF;
  }
  int c = EOF;
  if (source.stream != nullptr) {
    wait_for_page_input(source.stream);
    c = std::getc(source.stream);
  } else if (!source.text.empty()) {
    // Without the cast a byte of 0xFF could turn negative and pass for EOF.
    c = static_cast<unsigned char>(source.text.front());
    source.text.remove_prefix(1);
  }
  // Only a fresh byte spends the budget; the largest size_t means no limit and is never counted
  // down.
  if (c != EOF && source.readable != std::numeric_limits<std::size_t>::max()) {
    --source.readable;
  }
  return c;
}

void unget_byte(InputSource& source, int c) {
  if (c == EOF) {
    return;
  }
  if (source.pending_count == static_cast<int>(std::size(source.pending))) {
    std::abort();  // more given back than the reader ever reads ahead: a programming error
  }
  source.pending[source.pending_count++] = c;
}

int read_char(InputSource& source) {
  if (source.at_start) {
    source.at_start = false;
    skip_byte_order_mark(source);
  }
  int c = get_byte(source);
  if (c == '\r') {
    const int following = get_byte(source);
    if (following == '\n' || following == EOF) {
      c = following;
    } else {
      unget_byte(source, following);
    }
  }
  if (c == '\n') {
    ++source.line_number;
  }
  return c;
}

bool read_failed(const InputSource& source) {
  return source.stream != nullptr && std::ferror(source.stream) != 0;
}

}  // namespace mixcal
