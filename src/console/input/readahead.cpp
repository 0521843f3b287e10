#include "console/input/readahead.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#endif
#ifdef __EMSCRIPTEN__
#include <stdio_ext.h>
#endif

namespace mixcal {

namespace {

bool is_regular_file(std::FILE* stream) {
#ifdef _WIN32
  struct _stat64 status {};
  return _fstat64(_fileno(stream), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
#else
  struct stat status {};
  return fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
#endif
}

// Bytes read from the file into the stream's buffer and not yet taken by getc.
std::size_t buffered_bytes(std::FILE* stream) {
#if defined(__GLIBC__)
  return static_cast<std::size_t>(stream->_IO_read_end - stream->_IO_read_ptr);
#elif defined(_WIN32) && !defined(_UCRT)
  return stream->_cnt > 0 ? static_cast<std::size_t>(stream->_cnt) : 0;
#elif defined(__EMSCRIPTEN__)
  return __freadahead(stream);  // musl's
#else
  (void)stream;
  return 0;
#endif
}

}  // namespace

std::size_t bytes_readable_without_waiting(std::FILE* stream) {
  if (is_regular_file(stream)) {
    return regular_file_scan_limit;
  }
  return buffered_bytes(stream);
}

}  // namespace mixcal
