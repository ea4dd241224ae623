/*
 * Provides temporary files that have no name in the file system, and copying between descriptors.
 * Both functions report failure through their return value and errno, and the caller owns the
 * descriptor it gets.
 */
#include "app/unnamed_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>
#include <cerrno>
#include <cstdlib>

namespace cellprint {

int anonymousFile() {
  const QByteArray folder = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
  int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These three errors lead to the named fallback; another one, such as EACCES, goes back to the
  // caller.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT)) return fd;
  QByteArray name = folder + "/cellprint-filter-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  // The open descriptor keeps the file alive without its name, and closing it frees the space.
  if (fd >= 0) ::unlink(name.constData());
  return fd;
}

namespace {

// A write may take only part of the data: if 40000 of 65536 bytes go out, the loop goes on with
// the other 25536.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool copyAll(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!writeAll(to, buffer, static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace cellprint
