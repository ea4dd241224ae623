#include "app/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace cellprint {
namespace {

// What Qt asks of a runtime folder: a folder of this user's that only this
// user may enter.
bool usableRuntimeFolder(const QByteArray& path) {
  struct stat st = {};
  return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 07777) == 0700;
}

}  // namespace

StartUpRuntimeFolder::StartUpRuntimeFolder() {
  if (usableRuntimeFolder(qgetenv("XDG_RUNTIME_DIR"))) return;
  const QByteArray tmp = qgetenv("TMPDIR");
  QByteArray name = (tmp.isEmpty() ? QByteArray("/tmp") : tmp) + "/cellprint-runtime-XXXXXX";
  // mkdtemp makes it 0700. Without one, Qt makes its own, as before.
  if (::mkdtemp(name.data()) == nullptr) return;
  made_ = name;
  ::setenv("XDG_RUNTIME_DIR", made_.constData(), 1);
}

StartUpRuntimeFolder::~StartUpRuntimeFolder() {
  if (made_.isEmpty()) return;
  ::unsetenv("XDG_RUNTIME_DIR");
  ::rmdir(made_.constData());
}

}  // namespace cellprint
