#include "console/terminal/web_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <stdio_ext.h>

// The worker's functions, when the page runs the program (see web/mixcal-worker.js).
// Only page_input_arrival suspends the program: the build unwinds through the reading
// functions alone, and the solver is never instrumented.
// clang-format off
EM_JS(int, page_input_missing, (), {
  return Module['inputMissing'] ? Module['inputMissing']() : 0;
});
EM_ASYNC_JS(void, page_input_arrival, (), {
  await Module['inputArrival']();
});
EM_JS(void, page_progress, (int equations, double work_done), {
  if (Module['progress']) Module['progress'](equations, work_done);
});
// clang-format on
#endif

namespace mixcal {

void wait_for_page_input(std::FILE* stream) {
#ifdef __EMSCRIPTEN__
  // The buffer first: the page is asked only when a read would find nothing.
  if (stream == stdin && __freadahead(stream) == 0 && page_input_missing() != 0) {
    page_input_arrival();
  }
#else
  (void)stream;
#endif
}

void tell_page_progress(int equations, double work_done) {
#ifdef __EMSCRIPTEN__
  page_progress(equations, work_done);
#else
  (void)equations;
  (void)work_done;
#endif
}

}  // namespace mixcal
