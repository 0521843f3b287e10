#include "linalg/double_storage.h"

#include <cstdint>

namespace mixcal {

DoubleStorage allocate_doubles(std::size_t count, InitialValue initial) {
  if (count > SIZE_MAX / sizeof(double)) {
    return nullptr;
  }
  const std::size_t bytes = count == 0 ? 1 : count * sizeof(double);
  void* block = initial == InitialValue::zero ? std::calloc(bytes, 1) : std::malloc(bytes);
  return DoubleStorage(static_cast<double*>(block));
}

}  // namespace mixcal
