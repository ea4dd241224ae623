#include "app/delete_printed_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "qt/owned_fd.h"
#include "qt/stderr_messages.h"
#include "surface/file_stamp.h"
#include "surface/native_path.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

constexpr int kAsideAttempts = 10;

// The script's name split into its folder ("." for a bare name) and its
// last component.
struct ScriptName {
  QByteArray folder;
  QByteArray name;
};

ScriptName splitName(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return {QByteArrayLiteral("."), path};
  return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// Names of -d's own beside the script: a hidden one while what stood at the
// script's name is judged, and a plain one for a file that must be left
// there. Both fit in one name however long the script's is.
struct OwnNames {
  QByteArray aside;
  QByteArray kept;
};

OwnNames ownNames(const QByteArray& name) {
  const QByteArray tag =
      QByteArray::number(::getpid()) + '-' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
  const QByteArray asideTail = ".cellprint-delete-" + tag;
  const QByteArray stem = name.left(NAME_MAX - 1 - asideTail.size());
  return {'.' + stem + asideTail, stem + ".cellprint-kept-" + tag};
}

QString missingOrError(int error) {
  return error == ENOENT ? QStringLiteral("it is no longer there") : qt_error_string(error);
}

// Why the file described is not the one printed; empty when it is.
QString notThePrintedFile(const struct stat& now, const std::optional<FileStamp>& printed) {
  if (!printed) return QStringLiteral("it changed while it printed");
  const FileStamp stamp = stampOf(now);
  if (stamp.device != printed->device || stamp.inode != printed->inode) {
    return QStringLiteral("it was replaced while it printed");
  }
  if (stamp != *printed) return QStringLiteral("it changed while it printed");
  return {};
}

// What -d makes of the entry at a name in the folder.
struct Verdict {
  bool remove = false;
  QString reason;  // why it is kept; empty for a node that stays without a word
};

Verdict byStamp(const struct stat& file, const std::optional<FileStamp>& printed) {
  QString reason = notThePrintedFile(file, printed);
  return {reason.isEmpty(), reason};
}

Verdict judge(int folder, const QByteArray& name, const std::optional<FileStamp>& printed) {
  struct stat named = {};
  if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0) return {false, missingOrError(errno)};
  if (S_ISREG(named.st_mode)) return byStamp(named, printed);
  // A device, a FIFO or a folder read as the script stays, and needs no word.
  if (!S_ISLNK(named.st_mode)) return {};
  // The link goes when it still leads to the file printed (the file stays);
  // one that leads to no regular file (a FIFO) goes as it always has.
  struct stat reached = {};
  if (::fstatat(folder, name.constData(), &reached, 0) != 0) return {false, missingOrError(errno)};
  if (!S_ISREG(reached.st_mode)) return {true, {}};
  return byStamp(reached, printed);
}

void sayNotDeleted(const QString& path, const QString& why) {
  writeLine(stderr, QStringLiteral("%1: not deleted: %2").arg(readablePath(path), why));
}

// Puts what was moved aside back at the script's name. When another file has
// taken the name meanwhile, neither is lost: this one is left under a plain
// name of its own, and standard error says where.
void putBack(int folder, const ScriptName& script, const OwnNames& names, const QString& path, const QString& why) {
  if (::renameat2(folder, names.aside.constData(), folder, script.name.constData(), RENAME_NOREPLACE) == 0) {
    sayNotDeleted(path, why);
    return;
  }
  const int error = errno;
  if (error == ENOENT) {  // gone from its private name too: nothing is left to keep
    sayNotDeleted(path, why);
    return;
  }
  QByteArray left = names.aside;
  if (error == EEXIST &&
      ::renameat2(folder, names.aside.constData(), folder, names.kept.constData(), RENAME_NOREPLACE) == 0) {
    left = names.kept;
  }
  const QString how = error == EEXIST ? QStringLiteral("another file has taken its name since")
                                      : QStringLiteral("it could not be put back (%1)").arg(qt_error_string(error));
  const QByteArray where = script.folder.endsWith('/') ? script.folder + left : script.folder + '/' + left;
  sayNotDeleted(path,
                QStringLiteral("%1; %2, so it was left as %3").arg(why, how, readablePath(pathFromNative(where))));
}

// Moves the entry at the script's name aside, trying fresh names while one
// is taken. 0, or the error of the last try.
int moveAside(int folder, const ScriptName& script, OwnNames& names) {
  for (int attempt = 0; attempt < kAsideAttempts; ++attempt) {
    names = ownNames(script.name);
    if (::renameat2(folder, script.name.constData(), folder, names.aside.constData(), RENAME_NOREPLACE) == 0) {
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

bool deletePrintedScript(const QString& path, const std::optional<FileStamp>& printed) {
  return deletePrintedScript(path, printed, {});
}

bool deletePrintedScript(const QString& path, const std::optional<FileStamp>& printed,
                         const std::function<void()>& whileAside) {
  // A run asked to stop keeps its script, however far the print went.
  if (stopRequested()) return false;
  const ScriptName script = splitName(nativePath(path));
  if (script.name.isEmpty() || script.name == "." || script.name == "..") return false;  // a folder stays
  // The script's folder, opened once: every step after names its entries
  // through it, so a folder swapped on the way changes nothing.
  const OwnedFd folder(::open(script.folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) {
    sayNotDeleted(path, missingOrError(errno));
    return false;
  }
  const Verdict before = judge(folder.get(), script.name, printed);
  if (!before.remove) {
    if (!before.reason.isEmpty()) sayNotDeleted(path, before.reason);
    return false;
  }
  // Only what was moved away from the name is judged again and removed: a
  // file renamed over the script from now on lands at the free name and stays.
  OwnNames names;
  if (const int error = moveAside(folder.get(), script, names); error != 0) {
    if (error != EINVAL && error != ENOSYS) {
      sayNotDeleted(path, missingOrError(error));
      return false;
    }
    // The file system cannot rename without replacing (some network file
    // systems): the script judged just now is removed by its name, as
    // before, and a file renamed over it in between is lost.
    if (::unlinkat(folder.get(), script.name.constData(), 0) == 0) return true;
    sayNotDeleted(path, missingOrError(errno));
    return false;
  }
  if (whileAside) whileAside();
  const Verdict aside = judge(folder.get(), names.aside, printed);
  if (!aside.remove) {
    // A node that is no file now stood where a file was judged: a replacement.
    putBack(folder.get(), script, names, path,
            aside.reason.isEmpty() ? QStringLiteral("it was replaced while it printed") : aside.reason);
    return false;
  }
  if (::unlinkat(folder.get(), names.aside.constData(), 0) == 0) return true;
  putBack(folder.get(), script, names, path, qt_error_string(errno));
  return false;
}

}  // namespace cellprint
