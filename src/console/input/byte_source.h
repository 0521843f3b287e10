#pragma once

// The bytes the free-form reader reads: a stream (standard input), or text in memory
// for tests and fuzzers; with the line count and the bytes read ahead and given back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

namespace mixcal {

// Only the reader moves it.
struct InputSource {
  std::FILE* stream = nullptr;   // read when not null
  std::string_view text;         // read instead when there is no stream
  std::int64_t line_number = 1;  // line that the next character belongs to
  bool at_start = true;          // nothing read yet: a byte-order mark may come
  // Bytes read ahead and given back, the next one last: at most three at a time (a
  // partial byte-order mark), or one (the byte after a carriage return).
  int pending[3] = {};
  int pending_count = 0;
  // Bytes that may still be taken from the stream or text before it reads as ended:
  // the look past the last request may not wait for more than is already there.
  std::size_t readable = std::numeric_limits<std::size_t>::max();
};

inline InputSource source_of_stream(std::FILE* stream) {
  InputSource source;
  source.stream = stream;
  return source;
}
inline InputSource source_of_text(std::string_view text) {
  InputSource source;
  source.text = text;
  return source;
}

// The next byte, or EOF: a byte given back first, else one from the stream or text
// (on the web page, waiting for the person's next line if none is there yet).
int get_byte(InputSource& source);

// Gives back `c` (nothing for EOF), to be read again next.
void unget_byte(InputSource& source, int c);

// The next character, with a UTF-8 byte-order mark at the very start skipped and a
// carriage return that ends a line (or the input) folded into that end. The line count
// moves as a line end is read, so that it always names the line of the next character.
int read_char(InputSource& source);

// Whether reading the stream failed (errno then says why); text never fails.
bool read_failed(const InputSource& source);

}  // namespace mixcal
