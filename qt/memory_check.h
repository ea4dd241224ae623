#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

namespace cellprint {

// Qt answers an allocation it cannot make with a null image, which reads as
// a bad picture. Where that may be the cause, this tells the two apart:
// throws std::bad_alloc when `bytes` cannot be had now.
inline void requireMemory(std::int64_t bytes) {
  if (bytes <= 0) return;
  void* probe = std::malloc(static_cast<std::size_t>(bytes));
  if (probe == nullptr) throw std::bad_alloc();
  std::free(probe);
}

}  // namespace cellprint
