/*
 * Hands each block to the descriptor in full or reports failure, and refuses every write after the
 * first failure.
 */
#include "app/output_limit.h"

#include <unistd.h>

#include <cerrno>

namespace cellprint {

qint64 BoundedOutput::writeData(const char* data, qint64 size) {
  if (passed_ || writeError_ != 0) return -1;
  // Subtracting cannot wrap, since written_ never exceeds limit_: with a limit of 100 and 90
  // written, 10 bytes pass and 11 fail.
  if (size < 0 || static_cast<std::uint64_t>(size) > limit_ - written_) {
    passed_ = true;
    return -1;
  }
  qint64 left = size;
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, static_cast<std::size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeError_ = n < 0 ? errno : EIO;
      return -1;
    }
    data += n;
    left -= n;
  }
  written_ += static_cast<std::uint64_t>(size);
  return size;
}

}  // namespace cellprint
