#include "qt/safe_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

namespace cellprint {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one name
constexpr int kNameAttempts = 100;

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

QString systemError(int code) { return qt_error_string(code); }

// A name in /proc (/dev/stdout leads to /proc/self/fd/1) is one of the
// process's open files, a pipe or a terminal as often as a file: a link
// there is no place in the file system to put a new file.
bool inProc(const QString& path) {
  const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  return folder == QLatin1String("/proc") || folder.startsWith(QLatin1String("/proc/"));
}

// Where a chain of symbolic links ends: the file a write through them
// reaches, whether it exists yet or not.
struct LinkEnd {
  QString path;           // empty for a chain that never ends
  bool openFile = false;  // the chain passes through /proc
};

LinkEnd endOfLinks(QString path) {
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return {path};
    if (inProc(path)) return {path, true};
    path = info.symLinkTarget();
  }
  return {};
}

QString folderOf(const QString& path) { return QFileInfo(path).path(); }

// A hidden name in the folder, for a new file waiting to take its real name.
QByteArray hiddenNameIn(const QString& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray name = nativeName(folder) + "/.cellprint-";
  for (int i = 0; i < 6; ++i) name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
  return name;
}

// A file without a name can be given one only through /proc.
bool unnamedFilesCanBeNamed() { return ::access("/proc/self/fd", X_OK) == 0; }

// The rename that put a file in place is itself on disk once its folder is.
void syncFolder(const QString& folder) {
  const int fd = ::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

SafeOutputFile::SafeOutputFile(QString path, NameOrigin origin) : path_(std::move(path)), origin_(origin) {}

SafeOutputFile::~SafeOutputFile() { discard(); }

bool SafeOutputFile::open() {
  discard();
  state_ = State::Closed;
  error_.clear();
  target_ = path_;
  struct stat found {};
  if (::lstat(nativeName(path_).constData(), &found) != 0) {
    if (errno != ENOENT) return fail(systemError(errno));
    return openReplacement(false, 0);
  }
  if (S_ISLNK(found.st_mode)) {
    if (origin_ == NameOrigin::Derived) return openReplacement(false, 0);
    const LinkEnd end = endOfLinks(path_);
    if (end.openFile) return openDirectly();
    if (end.path.isEmpty()) return fail(systemError(ELOOP));
    target_ = end.path;
    if (::lstat(nativeName(target_).constData(), &found) != 0) {
      // A link to no file yet: the file is made where the link leads.
      if (errno != ENOENT) return fail(systemError(errno));
      return openReplacement(false, 0);
    }
  }
  if (S_ISDIR(found.st_mode)) return fail(systemError(EISDIR));
  if (S_ISREG(found.st_mode)) {
    // A file its owner made read-only stays as it is, as it would if written directly.
    if (::access(nativeName(target_).constData(), W_OK) != 0) return fail(systemError(errno));
    return openReplacement(true, found.st_mode);
  }
  if (origin_ == NameOrigin::Given) return openDirectly();
  return openReplacement(false, 0);
}

bool SafeOutputFile::openDirectly() {
  direct_ = true;
  file_.setFileName(path_);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(file_.errorString());
  state_ = State::Open;
  return true;
}

bool SafeOutputFile::openReplacement(bool keepMode, unsigned mode) {
  direct_ = false;
  const QString folder = folderOf(target_);
  int reason = EOPNOTSUPP;
  if (unnamedFilesCanBeNamed()) {
    fd_ = ::open(nativeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    reason = errno;
  }
  // File systems without unnamed files get a hidden name at once.
  if (fd_ < 0 && (reason == EOPNOTSUPP || reason == EISDIR || reason == EINVAL)) {
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
      hiddenName_ = hiddenNameIn(folder);
      fd_ = ::open(hiddenName_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      reason = errno;
      if (fd_ < 0 && reason != EEXIST) break;
    }
    if (fd_ < 0) hiddenName_.clear();
  }
  if (fd_ < 0) return fail(systemError(reason));
  // The file replaced keeps its permissions, so a private report stays private.
  if (keepMode && ::fchmod(fd_, mode & 0777) != 0) return failAndDiscard(systemError(errno));
  if (!file_.open(fd_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return failAndDiscard(file_.errorString());
  state_ = State::Open;
  return true;
}

bool SafeOutputFile::finish() {
  if (state_ == State::Finished) return true;
  if (state_ != State::Open) return false;
  const bool written = file_.flush() && file_.error() == QFileDevice::NoError;
  const QString reason = file_.errorString();
  file_.close();
  if (!written) return failAndDiscard(reason);
  if (!direct_) {
    // On disk before it takes the name, so that a crash never leaves the name on a file cut short.
    if (::fsync(fd_) != 0) return failAndDiscard(systemError(errno));
    if (hiddenName_.isEmpty()) {
      const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
      int linked = -1;
      for (int attempt = 0; attempt < kNameAttempts && linked != 0; ++attempt) {
        hiddenName_ = hiddenNameIn(folderOf(target_));
        linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, hiddenName_.constData(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno != EEXIST) break;
      }
      if (linked != 0) {
        const int linkError = errno;
        hiddenName_.clear();
        return failAndDiscard(systemError(linkError));
      }
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return failAndDiscard(systemError(errno));
  }
  state_ = State::Finished;
  return true;
}

bool SafeOutputFile::commit() {
  if (!finish()) return false;
  if (!direct_) {
    if (::rename(hiddenName_.constData(), nativeName(target_).constData()) != 0) {
      return failAndDiscard(systemError(errno));
    }
    hiddenName_.clear();
    syncFolder(folderOf(target_));
  }
  state_ = State::Committed;
  return true;
}

void SafeOutputFile::discard() {
  if (state_ == State::Committed) return;
  file_.close();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!hiddenName_.isEmpty()) ::unlink(hiddenName_.constData());
  hiddenName_.clear();
  state_ = State::Closed;
}

void SafeOutputFile::withdraw() {
  if (state_ == State::Committed && !direct_) QFile::remove(target_);
  state_ = State::Closed;
}

bool SafeOutputFile::fail(const QString& reason) {
  error_ = reason;
  return false;
}

bool SafeOutputFile::failAndDiscard(const QString& reason) {
  discard();
  return fail(reason);
}

}  // namespace cellprint
