#include "console/terminal/diagnostic.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "console/terminal/web_page.h"

namespace mixcal {

namespace {

constexpr std::string_view prefix = "mixcal: ";

void write_now(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void write_diagnostic_line(std::string_view message) {
  write_component_diagnostic_line(0, {}, message);
}

void write_component_diagnostic_line(std::int32_t component, std::string_view heading,
                                     std::string_view message) {
  // Joined on the stack where the line is short, as every line of the program's own is:
  // refused storage is reported through here, and must not need any.
  const std::size_t size = prefix.size() + heading.size() + message.size() + 1;
  std::array<char, 512> short_line;
  std::string long_line;
  char* line = short_line.data();
  if (size > short_line.size()) {
    long_line.resize(size);
    line = long_line.data();
  }
  char* end = std::copy(prefix.begin(), prefix.end(), line);
  end = std::copy(heading.begin(), heading.end(), end);
  end = std::copy(message.begin(), message.end(), end);
  *end = '\n';
  std::fwrite(line, 1, size, stderr);
  std::fflush(stderr);
  tell_page_note(component, message);
}

std::size_t rewrite_diagnostic_in_place(std::string_view message, std::size_t shown_width) {
  // (Appended piece by piece: GCC 12 warns, wrongly, of overlapping copies in
  // "\r" + std::string(...).)
  std::string line(1, '\r');
  line += prefix;
  line += message;
  const std::size_t width = line.size() - 1;
  line.append(shown_width > width ? shown_width - width : 0, ' ');
  write_now(line);
  return line.size() - 1;
}

void erase_diagnostic_in_place(std::size_t shown_width) {
  std::string blank(1, '\r');
  blank.append(shown_width, ' ');
  blank += '\r';
  write_now(blank);
}

}  // namespace mixcal
