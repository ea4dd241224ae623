/*
 * Opens local files for reading and looks up names that differ in letter case. openForReading()
 * reports failure through -1 and errno; openScript() turns that into a ReportError, or hands the
 * descriptor to a FileSource, which owns it from then on. otherCaseOf() rebuilds a path part by
 * part from what the folders hold.
 */
#include "qt/disk_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "surface/file_stamp.h"
#include "surface/native_path.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // A regular file seeks; anything else reads and drops the bytes.
  void skip(std::uint64_t bytes) override {
    // The INT64_MAX bound keeps the cast from making a huge count negative, which would seek
    // backwards. When the seek is ruled out or fails, the base class does the skipping.
    struct stat st = {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && bytes <= static_cast<std::uint64_t>(INT64_MAX) &&
        ::lseek(fd_, static_cast<off_t>(bytes), SEEK_CUR) >= 0) {
      return;
    }
    ByteSource::skip(bytes);
  }

  std::optional<FileStamp> stamp() const override {
    struct stat st = {};
    // Pipes and devices get no stamp, nor does a descriptor that fstat() cannot describe.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return stampOf(st);
  }

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      // A signal that interrupts the read before any byte arrives is no error, so the read is
      // tried again. A return of 0 is the end of the file.
      if (errno == EINTR) continue;
      throw ReportError(QStringLiteral("Cannot read file %1: %2").arg(readablePath(path_), systemReason(errno)),
                        Failure::CannotRead);
    }
  }

 private:
  int fd_;
  QString path_;
};

}  // namespace

QString systemReason(int error) {
  // The C library's English text, whatever the locale: cellprint's messages
  // are English throughout.
  if (const char* text = ::strerrordesc_np(error)) return QString::fromLatin1(text);
  return QStringLiteral("system error %1").arg(error);
}

QString cannotOpenMessage(const QString& path, int error) {
  return QStringLiteral("Cannot open file %1: %2").arg(readablePath(path), systemReason(error));
}

int openForReading(const QString& path) {
  const QByteArray native = nativePath(path);
  if (native.isEmpty()) {
    errno = ENOENT;
    return -1;
  }
  // O_NONBLOCK lets the open of a pipe without a writer return at once. It is cleared again below,
  // so that later reads wait for data instead of failing with EAGAIN.
  const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st = {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // For a directory no call has failed and errno says nothing useful, so EISDIR is supplied. The
    // value is kept aside because close() may overwrite errno.
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool DiskFiles::fileExists(const QString& path) {
  if (path.isEmpty()) return false;
  struct stat st = {};
  return ::stat(nativePath(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

// The entry of the folder whose name equals this one but for letter case;
// of several, the first in name order.
std::optional<QString> entryOfOtherCase(const QString& folder, const QString& name) {
  DIR* dir = ::opendir(nativePath(folder).constData());
  if (dir == nullptr) return std::nullopt;
  std::optional<QString> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const QString entryName = pathFromNative(entry->d_name);
    // Keeping the smallest name makes the answer independent of the order readdir() gives: for
    // "a.txt", with "A.txt" and "A.TXT" in the folder, "A.TXT" wins.
    if (entryName.compare(name, Qt::CaseInsensitive) == 0 && (!found || entryName < *found)) found = entryName;
  }
  ::closedir(dir);
  return found;
}

bool nameExists(const QString& path) {
  struct stat st = {};
  return ::stat(nativePath(path).constData(), &st) == 0;
}

}  // namespace

// With "/data/X.TXT" on disk, "/Data/x.txt" grows from "/" to "/data" to "/data/X.TXT". A part
// that exists as written is kept, and a choice is not revisited when a later part is missing below
// it.
std::optional<QString> DiskFiles::otherCaseOf(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  const bool absolute = path.startsWith(QLatin1Char('/'));
  QString found = absolute ? QStringLiteral("/") : QString();
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    // A relative path is searched from ".", but the dot stays out of the result: "Data/x" can
    // become "data/x", not "./data/x".
    const QString folder = found.isEmpty() ? QStringLiteral(".") : found;
    const QString here = folder.endsWith(QLatin1Char('/')) ? folder + part : folder + QLatin1Char('/') + part;
    QString name = part;
    if (!nameExists(here)) {
      const std::optional<QString> other = entryOfOtherCase(folder, part);
      if (!other) return std::nullopt;
      name = *other;
    }
    if (!found.isEmpty() && !found.endsWith(QLatin1Char('/'))) found += QLatin1Char('/');
    found += name;
  }
  // The parts were only checked to exist; the whole must also name something other than a
  // directory.
  if (found == path || !fileExists(found)) return std::nullopt;
  return found;
}

std::unique_ptr<ByteSource> DiskFiles::openScript(const QString& path) {
  const int fd = openForReading(path);
  if (fd < 0) throw ReportError(cannotOpenMessage(path, errno), Failure::CannotRead);
  return std::make_unique<FileSource>(fd, path);
}

}  // namespace cellprint
