#include "console/terminal/typed_ahead.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace mixcal {

void discard_typed_ahead_input() {
#ifdef _WIN32
  if (_isatty(_fileno(stdin)) != 0) {
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  }
#else
  if (isatty(STDIN_FILENO) != 0) {
    tcflush(STDIN_FILENO, TCIFLUSH);
  }
#endif
}

}  // namespace mixcal
