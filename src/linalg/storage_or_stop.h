#pragma once

// Storage the run cannot go on without: obtained, or the run ends here.

#include <cstddef>

#include "linalg/double_storage.h"

namespace mixcal {

// Obtains `count` doubles; when the request is refused, writes "mixcal: Allocation
// would exceed memory limit" on standard error and ends the run with
// ExitStatus::storage_failure.
DoubleStorage obtain_doubles_or_stop(std::size_t count, InitialValue initial);

}  // namespace mixcal
