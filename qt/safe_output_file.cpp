#include "qt/safe_output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "surface/native_path.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one name
constexpr int kNameAttempts = 100;
constexpr char kHiddenPrefix[] = ".cellprint-";
constexpr int kHiddenLetters = 6;
// A hidden file younger than this is never taken for one left by a killed
// run: a run that made it may not have locked it yet.
constexpr std::time_t kStaleAfterSeconds = 60;
// Descriptors left free for everything else the run opens (fonts, pictures,
// the print server) while finished pages wait open for their names.
constexpr rlim_t kSpareDescriptors = 64;

QString systemError(int code) { return qt_error_string(code); }

// The folder part of a file name, as QFileInfo::path() has it: "." for a
// name without one.
QByteArray folderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  if (slash == 0) return QByteArrayLiteral("/");
  return path.left(slash);
}

// A name in /proc (/dev/stdout leads to /proc/self/fd/1) is one of the
// process's open files, a pipe or a terminal as often as a file: a link
// there is no place in the file system to put a new file.
bool inProc(const QByteArray& path) {
  char* real = ::realpath(folderOf(path).constData(), nullptr);
  if (real == nullptr) return false;
  const bool proc = std::strcmp(real, "/proc") == 0 || std::strncmp(real, "/proc/", 6) == 0;
  std::free(real);
  return proc;
}

// Where a chain of symbolic links ends: the file a write through them
// reaches, whether it exists yet or not.
struct LinkEnd {
  QByteArray path;        // empty for a chain that never ends
  bool openFile = false;  // the chain passes through /proc
};

LinkEnd endOfLinks(QByteArray path) {
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return {path};
    if (inProc(path)) return {path, true};
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<std::size_t>(target.size()));
    if (length < 0 || length >= target.size()) return {path};
    target.truncate(length);
    path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
  }
  return {};
}

// A hidden name in the folder, for a new file waiting to take its real name.
QByteArray hiddenNameIn(const QByteArray& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray name = folder + '/' + kHiddenPrefix;
  for (int i = 0; i < kHiddenLetters; ++i) {
    name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
  }
  return name;
}

bool isHiddenName(const char* name) {
  const std::size_t prefix = sizeof kHiddenPrefix - 1;
  if (std::strncmp(name, kHiddenPrefix, prefix) != 0 || std::strlen(name) != prefix + kHiddenLetters) return false;
  for (std::size_t i = prefix; i < prefix + kHiddenLetters; ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A file without a name can be given one only through /proc.
bool unnamedFilesCanBeNamed() { return ::access("/proc/self/fd", X_OK) == 0; }

// The rename that put a file in place is itself on disk once its folder is.
void syncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Removes from the folder the hidden files that killed runs left: a regular
// file of ours with a hidden name that nobody holds locked. A live run holds
// a lock on each of its own for as long as it lives, so they stay.
void removeStaleFiles(const QByteArray& folder) {
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isHiddenName(entry->d_name)) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened = {};
    struct stat named = {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        now - opened.st_mtim.tv_sec >= kStaleAfterSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// Each folder written into is cleared of stale hidden files once a run.
void removeStaleFilesOnce(const QByteArray& folder) {
  static std::mutex mutex;
  static std::set<QByteArray> cleared;
  char* real = ::realpath(folder.constData(), nullptr);
  const QByteArray key = real != nullptr ? QByteArray(real) : folder;
  std::free(real);
  {
    const std::lock_guard lock(mutex);
    if (!cleared.insert(key).second) return;
  }
  removeStaleFiles(folder);
}

// Finished files wait open, each holding its lock, until they take their
// names: a series of many pages needs many descriptors. The soft limit is
// raised to the hard one the first time; past that, finished files are
// named and closed, and a run killed then leaves them to the next.
std::atomic<rlim_t> waitingFiles{0};

rlim_t descriptorsForWaitingFiles() {
  static const rlim_t allowed = [] {
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return rlim_t{0};
    if (limit.rlim_cur < limit.rlim_max) {
      struct rlimit raised = limit;
      raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t{1} << 20 : limit.rlim_max;
      if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur > kSpareDescriptors ? limit.rlim_cur - kSpareDescriptors : rlim_t{0};
  }();
  return allowed;
}

}  // namespace

SafeOutputFile::SafeOutputFile(QString path, NameOrigin origin)
    : path_(std::move(path)), native_(nativePath(path_)), origin_(origin) {}

SafeOutputFile::~SafeOutputFile() { discard(); }

bool SafeOutputFile::open() {
  discard();
  state_ = State::Closed;
  error_.clear();
  target_ = native_;
  struct stat found = {};
  if (native_.isEmpty()) return fail(systemError(ENOENT));
  if (::lstat(native_.constData(), &found) != 0) {
    if (errno != ENOENT) return fail(systemError(errno));
    return openReplacement(false, 0);
  }
  if (S_ISLNK(found.st_mode)) {
    if (origin_ == NameOrigin::Derived) return openReplacement(false, 0);
    const LinkEnd end = endOfLinks(native_);
    if (end.openFile) return openDirectly();
    if (end.path.isEmpty()) return fail(systemError(ELOOP));
    target_ = end.path;
    if (::lstat(target_.constData(), &found) != 0) {
      // A link to no file yet: the file is made where the link leads.
      if (errno != ENOENT) return fail(systemError(errno));
      return openReplacement(false, 0);
    }
  }
  if (S_ISDIR(found.st_mode)) return fail(systemError(EISDIR));
  if (S_ISREG(found.st_mode)) {
    // A file its owner made read-only stays as it is, as it would if written directly.
    if (::access(target_.constData(), W_OK) != 0) return fail(systemError(errno));
    return openReplacement(true, found.st_mode);
  }
  if (origin_ == NameOrigin::Given) return openDirectly();
  return openReplacement(false, 0);
}

bool SafeOutputFile::openDirectly() {
  direct_ = true;
  // A FIFO opens once it has a reader; a run asked to stop waits no longer.
  int fd;
  do {
    fd = ::open(native_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR && !stopRequested());
  if (fd < 0) return fail(systemError(errno));
  if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return fail(file_.errorString());
  }
  state_ = State::Open;
  return true;
}

bool SafeOutputFile::openReplacement(bool keepMode, unsigned mode) {
  direct_ = false;
  const QByteArray folder = folderOf(target_);
  removeStaleFilesOnce(folder);
  int reason = EOPNOTSUPP;
  if (unnamedFilesCanBeNamed()) {
    fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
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
  ++waitingFiles;
  // The lock tells other runs that this file is in use, should it ever have a hidden name.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  // The file replaced keeps its permissions, so a private report stays private.
  if (keepMode && ::fchmod(fd_, mode & 0777) != 0) return failAndDiscard(systemError(errno));
  if (!file_.open(fd_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return failAndDiscard(file_.errorString());
  state_ = State::Open;
  return true;
}

// Gives the unnamed file its hidden name, the step before its real one.
bool SafeOutputFile::nameHidden() {
  if (!hiddenName_.isEmpty()) return true;
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
  int linked = -1;
  for (int attempt = 0; attempt < kNameAttempts && linked != 0; ++attempt) {
    hiddenName_ = hiddenNameIn(folderOf(target_));
    linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, hiddenName_.constData(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno != EEXIST) break;
  }
  if (linked == 0) return true;
  const int linkError = errno;
  hiddenName_.clear();
  return failAndDiscard(systemError(linkError));
}

void SafeOutputFile::closeFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  --waitingFiles;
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
    // Too many files waiting: this one waits named and closed.
    if (waitingFiles.load() > descriptorsForWaitingFiles()) {
      if (!nameHidden()) return false;
      closeFile();
    }
  }
  state_ = State::Finished;
  return true;
}

bool SafeOutputFile::commit() {
  if (!finish()) return false;
  if (!direct_) {
    if (fd_ >= 0 && !nameHidden()) return false;
    if (::rename(hiddenName_.constData(), target_.constData()) != 0) return failAndDiscard(systemError(errno));
    hiddenName_.clear();
    closeFile();
    syncFolder(folderOf(target_));
  }
  state_ = State::Committed;
  return true;
}

void SafeOutputFile::discard() {
  if (state_ == State::Committed) return;
  file_.close();
  // The name goes while the lock is held, so no other run takes the file for a stale one.
  if (!hiddenName_.isEmpty()) ::unlink(hiddenName_.constData());
  hiddenName_.clear();
  closeFile();
  state_ = State::Closed;
}

void SafeOutputFile::withdraw() {
  if (state_ == State::Committed && !direct_) ::unlink(target_.constData());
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
