#include "linalg/double_storage.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mixcal {

namespace {

// Arrays that are filled whole (the matrix the solver works in) may come in pages of
// 2 MiB where the system offers them on request: the solver's tiles meet every
// column of the matrix, one page each with small pages, more than the processor's
// table of recent pages holds. A zero-filled array is left alone: its untouched pages
// must stay unbacked, and a large page is backed whole at its first touch.
void ask_for_large_pages(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t large_page = std::size_t{1} << 21;
  constexpr std::size_t small_page = 4096;
  if (bytes < 2 * large_page) {
    return;
  }
  // madvise takes whole small pages: those that lie wholly inside the block.
  const std::size_t into_page = reinterpret_cast<std::uintptr_t>(block) % small_page;
  const std::size_t lead = into_page == 0 ? 0 : small_page - into_page;
  const std::size_t length = (bytes - lead) / small_page * small_page;
  // Only a request: where it is refused, the pages stay small.
  (void)madvise(static_cast<char*>(block) + lead, length, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace

DoubleStorage allocate_doubles(std::size_t count, InitialValue initial) {
  if (count > SIZE_MAX / sizeof(double)) {
    return nullptr;
  }
  const std::size_t bytes = count == 0 ? 1 : count * sizeof(double);
  void* block = initial == InitialValue::zero ? std::calloc(bytes, 1) : std::malloc(bytes);
  if (block != nullptr && initial == InitialValue::unspecified) {
    ask_for_large_pages(block, bytes);
  }
  return DoubleStorage(static_cast<double*>(block));
}

}  // namespace mixcal
