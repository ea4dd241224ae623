#include "app/filter_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace cellprint {
namespace {

// A limit from 1 to a billion.
std::optional<int> positiveLimit(const QString& value) {
  bool ok = false;
  const long long number = value.toLongLong(&ok);
  if (!ok || number < 1 || number > 1000000000) return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace

QString filterSettingsPath() {
  const QByteArray named = qgetenv("CELLPRINT_FILTER_CONF");
  if (!named.isEmpty()) return QString::fromLocal8Bit(named);
  return QStringLiteral(CELLPRINT_FILTER_CONF);
}

FilterSettingsRead readFilterSettings(const QString& path) {
  FilterSettingsRead read;
  QFile file(path);
  if (!file.exists()) return read;
  if (!file.open(QIODevice::ReadOnly)) {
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
    } else if (name.compare(QLatin1String("MaxPages"), Qt::CaseInsensitive) == 0) {
      const auto limit = positiveLimit(value);
      if (!limit) return fail(QStringLiteral("MaxPages takes a number of pages from 1, not '%1'").arg(value));
      read.settings.maxPages = *limit;
    } else if (name.compare(QLatin1String("MaxSeconds"), Qt::CaseInsensitive) == 0) {
      const auto limit = positiveLimit(value);
      if (!limit) return fail(QStringLiteral("MaxSeconds takes a number of seconds from 1, not '%1'").arg(value));
      read.settings.maxSeconds = *limit;
    } else {
      return fail(QStringLiteral("unknown setting '%1' (known: PictureFolder, MaxPages, MaxSeconds)").arg(name));
    }
  }
  return read;
}

}  // namespace cellprint
