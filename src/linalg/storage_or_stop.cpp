/*
 * Turns a refused allocation into the end of the run, so a caller receives storage it need not
 * test.
 */
#include "linalg/storage_or_stop.h"

#include "console/stop.h"

namespace mixcal {

DoubleStorage obtain_doubles_or_stop(std::size_t count, InitialValue initial) {
  DoubleStorage storage = allocate_doubles(count, initial);
  if (!storage) {
    stop_with_message(ExitStatus::storage_failure, "Allocation would exceed memory limit");
  }
  return storage;
}

}  // namespace mixcal
