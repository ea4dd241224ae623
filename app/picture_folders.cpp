#include "app/picture_folders.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "surface/native_path.h"

namespace cellprint {
namespace {

// A picture is read, never written; a pipe or device opens without waiting
// and never becomes the filter's terminal.
constexpr int kPictureFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The name's components as the lookup takes them: none empty, no ".", and
// none at all when the name is one no picture beneath a folder can have (a
// "..", a leading or closing "/", a NUL byte, nothing).
QList<QByteArray> componentsOf(const QByteArray& relative) {
  if (relative.isEmpty() || relative.startsWith('/') || relative.endsWith('/') || relative.contains('\0')) return {};
  QList<QByteArray> parts;
  for (const QByteArray& part : relative.split('/')) {
    if (part == "..") return {};
    if (!part.isEmpty() && part != ".") parts << part;
  }
  return parts;
}

// The kernel resolves the whole name and refuses anything that would leave
// the folder or pass a link. Sets `unsupported` when the kernel has no
// openat2 or does not know these flags.
OwnedFd openWithKernel(int folder, const QByteArray& relative, bool& unsupported) {
  open_how how = {};
  how.flags = kPictureFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, folder, relative.constData(), &how, sizeof how);
  unsupported = fd < 0 && (errno == ENOSYS || errno == EINVAL || errno == E2BIG);
  return OwnedFd(static_cast<int>(fd));
}

// The same by hand: each folder on the way opened beneath the one before it
// without following a link, and taken only when it is a directory; the last
// component opened without following a link.
OwnedFd openByWalk(int folder, const QList<QByteArray>& parts) {
  OwnedFd held;
  int at = folder;
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    OwnedFd next(::openat(at, parts[i].constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st = {};
    if (!next.valid() || ::fstat(next.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    held = std::move(next);
    at = held.get();
  }
  return OwnedFd(::openat(at, parts.last().constData(), kPictureFlags | O_NOFOLLOW));
}

// A regular file, read with waiting from now on; nothing else.
OwnedFd regularFileOnly(OwnedFd fd) {
  struct stat st = {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
  return fd;
}

}  // namespace

OwnedFd openBeneath(int folder, const QByteArray& relative, BeneathLookup how) {
  const QList<QByteArray> parts = componentsOf(relative);
  if (parts.isEmpty() || folder < 0) return {};
  if (how == BeneathLookup::Auto) {
    bool unsupported = false;
    OwnedFd fd = openWithKernel(folder, relative, unsupported);
    if (!unsupported) return regularFileOnly(std::move(fd));
  }
  return regularFileOnly(openByWalk(folder, parts));
}

PictureFolders::PictureFolders(const QStringList& folders, BeneathLookup how) : how_(how) {
  for (const QString& folder : folders) {
    QByteArray path = nativePath(folder);
    while (path.endsWith('/')) path.chop(1);
    // The folder itself may be reached through links, as the administrator wrote it.
    const QByteArray open = path.isEmpty() ? QByteArray("/") : path;
    Folder added{path, OwnedFd(::open(open.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))};
    // A folder opened by its path may still refuse every lookup beneath it
    // (no search permission for the filter's user).
    if (!added.fd.valid() || ::faccessat(added.fd.get(), ".", X_OK, AT_EACCESS) != 0) added.error = errno;
    folders_.push_back(std::move(added));
  }
}

std::vector<PictureFolders::Trouble> PictureFolders::troubles() const {
  std::vector<Trouble> found;
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    if (folders_[i].error != 0) found.push_back({static_cast<int>(i), folders_[i].error});
  }
  return found;
}

OwnedFd PictureFolders::open(const QString& name) const {
  const QByteArray native = nativePath(name);
  const bool absolute = native.startsWith('/');
  for (const Folder& folder : folders_) {
    QByteArray relative = native;
    if (absolute) {
      // Only beneath the folder as written: the rest of the name is then
      // looked up beneath the folder's descriptor like any relative name.
      if (!native.startsWith(folder.path + '/')) continue;
      relative = native.mid(folder.path.size() + 1);
      while (relative.startsWith('/')) relative.remove(0, 1);
    }
    if (OwnedFd fd = openBeneath(folder.fd.get(), relative, how_); fd.valid()) return fd;
  }
  return {};
}

}  // namespace cellprint
