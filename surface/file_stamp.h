#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "surface/byte_source.h"

namespace cellprint {

// The stamp of the file that stat() or fstat() described.
inline FileStamp stampOf(const struct stat& st) {
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), st.st_size,
                   std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace cellprint
