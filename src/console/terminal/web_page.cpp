#include "console/terminal/web_page.h"

#include <string>

#include "text/json_text.h"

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
EM_JS(int, page_data_wanted, (), {
  return Module['data'] ? 1 : 0;
});
EM_JS(void, page_progress, (double work_done, const char* words, int length), {
  if (Module['progress']) Module['progress'](work_done, UTF8ToString(words, length));
});
EM_JS(void, page_data, (const char* json, int length), {
  if (Module['data']) Module['data'](UTF8ToString(json, length));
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

bool page_listens() {
#ifdef __EMSCRIPTEN__
  static const bool listens = page_data_wanted() != 0;
  return listens;
#else
  return false;
#endif
}

void tell_page_progress(double work_done, std::string_view words) {
#ifdef __EMSCRIPTEN__
  page_progress(work_done, words.data(), static_cast<int>(words.size()));
#else
  (void)work_done;
  (void)words;
#endif
}

void tell_page_data(std::string_view json) {
#ifdef __EMSCRIPTEN__
  page_data(json.data(), static_cast<int>(json.size()));
#else
  (void)json;
#endif
}

void tell_page_note(std::int32_t component, std::string_view text) {
  if (page_listens()) {
    tell_page_data("{\"note\":{\"component\":" + std::to_string(component) +
                   ",\"text\":" + json_string(text) + "}}");
  }
}

}  // namespace mixcal
