/*
 * Turns the print server's settings file into a FilterSettings, or into an error text that names
 * the path. The file is opened once, then judged and read through that same descriptor, line by
 * line: the comment is cut off, the name split from its value, the value checked and the result
 * stored. The first bad line ends the reading. Settings stored before it stay in the result, so a
 * caller must look at the error before using them.
 */
#include "app/filter_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "qt/disk_files.h"
#include "surface/native_path.h"

namespace cellprint {
namespace {

// Memory in MiB and PDF in MB up to a mebibyte of megabytes: a terabyte is
// no limit on any print server, and the byte counts stay far inside 64 bits.
constexpr int kMostMemory = 1 << 20;
constexpr int kMostOutputMegabytes = 1 << 20;

// A limit from 1 to `most` (a billion unless told).
std::optional<int> positiveLimit(const QString& value, int most = 1000000000) {
  bool ok = false;
  const long long number = value.toLongLong(&ok);
  // Text that is empty, no whole number or too large for 64 bits leaves ok false. With a most of
  // 1048576, "1048576" passes while "1048577" and "0" give nothing. The range is checked before
  // the cast to int, so the cast cannot change the number.
  if (!ok || number < 1 || number > most) return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace

QString filterSettingsPath() {
  const QByteArray named = qgetenv("CELLPRINT_FILTER_CONF");
  // A variable that is set but empty counts as unset.
  if (!named.isEmpty()) return QString::fromLocal8Bit(named);
  return QStringLiteral(CELLPRINT_FILTER_CONF);
}

FilterSettingsRead readFilterSettings(const QString& path) {
  FilterSettingsRead read;
  // Opened without waiting, and used only when the one file opened is a
  // regular file: a named pipe or a device there must not hold the job.
  const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && errno == ENOENT) return read;
  if (fd < 0) {
    read.error = QStringLiteral("%1: cannot be read: %2").arg(path, systemReason(errno));
    return read;
  }
  struct stat st = {};
  // Asked of the open descriptor, not of the path, so the file judged is the file read even when
  // the name is given to another file meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    read.error = QStringLiteral("%1: cannot be read: it is not a regular file").arg(path);
    return read;
  }
  QFile file;
  // Once this succeeds the QFile owns fd and closes it on every return below; when it fails, fd is
  // still this function's to close.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    read.error = QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
    return read;
  }
  static const QRegularExpression kSpace(QStringLiteral("\\s+"));
  int lineNumber = 0;
  while (!file.atEnd()) {
    ++lineNumber;
    QString line = QString::fromUtf8(file.readLine(64 * 1024));
    const qsizetype comment = line.indexOf(QLatin1Char('#'));
    if (comment >= 0) line.truncate(comment);
    line = line.trimmed();
    if (line.isEmpty()) continue;
    const qsizetype gap = line.indexOf(kSpace);
    const QString name = gap < 0 ? line : line.left(gap);
    // Only the first space or tab ends the name, so a folder may have spaces in its own:
    // "PictureFolder /srv/my logos" gives "/srv/my logos". A known setting with no value gets an
    // empty one, which its check refuses.
    const QString value = gap < 0 ? QString() : line.mid(gap).trimmed();
    const auto fail = [&](const QString& why) {
      read.error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(why);
      return read;
    };
    if (name.compare(QLatin1String("PictureFolder"), Qt::CaseInsensitive) == 0) {
      if (value.isEmpty() || !QFileInfo(value).isAbsolute()) {
        return fail(QStringLiteral("PictureFolder takes a folder's absolute path, not '%1'").arg(value));
      }
      read.settings.pictureFolders << value;
      // Kept in step with pictureFolders: the number at an index is the line of the folder at that
      // index.
      read.settings.pictureFolderLines << lineNumber;
    } else if (name.compare(QLatin1String("MaxPages"), Qt::CaseInsensitive) == 0) {
      const auto limit = positiveLimit(value);
      if (!limit) return fail(QStringLiteral("MaxPages takes a number of pages from 1, not '%1'").arg(value));
      // A limit given again replaces the earlier one, whereas folders add up.
      read.settings.maxPages = *limit;
    } else if (name.compare(QLatin1String("MaxSeconds"), Qt::CaseInsensitive) == 0) {
      const auto limit = positiveLimit(value);
      if (!limit) return fail(QStringLiteral("MaxSeconds takes a number of seconds from 1, not '%1'").arg(value));
      read.settings.maxSeconds = *limit;
    } else if (name.compare(QLatin1String("MaxMemory"), Qt::CaseInsensitive) == 0) {
      const auto limit = positiveLimit(value, kMostMemory);
      if (!limit) {
        return fail(
            QStringLiteral("MaxMemory takes a number of MiB from 1 to %1, not '%2'").arg(kMostMemory).arg(value));
      }
      read.settings.maxMemory = *limit;
    } else if (name.compare(QLatin1String("MaxOutputMegabytes"), Qt::CaseInsensitive) == 0) {
      const auto limit = positiveLimit(value, kMostOutputMegabytes);
      if (!limit) {
        return fail(QStringLiteral("MaxOutputMegabytes takes a number of megabytes from 1 to %1, not '%2'")
                        .arg(kMostOutputMegabytes)
                        .arg(value));
      }
      read.settings.maxOutputMegabytes = *limit;
    } else {
      return fail(QStringLiteral("unknown setting '%1' (known: PictureFolder, MaxPages, MaxSeconds, MaxMemory, "
                                 "MaxOutputMegabytes)")
                      .arg(name));
    }
  }
  return read;
}

}  // namespace cellprint
