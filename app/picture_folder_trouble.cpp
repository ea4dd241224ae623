/*
 * Turns the list of unusable picture folders into log text: a warning for each, and one note
 * joining their line numbers. A trouble's index picks both the folder and its line from the
 * settings.
 */
#include "app/picture_folder_trouble.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include "qt/disk_files.h"

namespace cellprint {
namespace {

// The user the filter runs as (CUPS runs filters as its own user, lp on Debian).
QString filterUser() {
  // File access is checked against the effective user; one without an entry in the user database
  // is given by number.
  const uid_t uid = ::geteuid();
  if (const passwd* entry = ::getpwuid(uid)) return QString::fromLocal8Bit(entry->pw_name);
  return QStringLiteral("uid %1").arg(uid);
}

QString whatIsWrong(int error) {
  switch (error) {
    case ENOENT: return QStringLiteral("does not exist");
    case ENOTDIR: return QStringLiteral("is not a folder");
    case EACCES:
    case EPERM:
      return QStringLiteral("cannot be read by the user the filter runs as (%1): %2")
          .arg(filterUser(), systemReason(error));
    default: return QStringLiteral("cannot be opened: %1").arg(systemReason(error));
  }
}

}  // namespace

FolderTroubleReport describeFolderTroubles(const std::vector<PictureFolders::Trouble>& troubles,
                                           const FilterSettings& settings, const QString& settingsPath) {
  FolderTroubleReport report;
  QStringList lines;
  for (const PictureFolders::Trouble& trouble : troubles) {
    const int line = settings.pictureFolderLines.value(trouble.index);
    // Folder and cause go in with one arg call, so a "%4" inside the folder's name is not replaced
    // by the cause.
    report.warnings << QStringLiteral("%1:%2: PictureFolder %3 %4")
                           .arg(settingsPath)
                           .arg(line)
                           .arg(settings.pictureFolders.value(trouble.index), whatIsWrong(trouble.error));
    lines << QString::number(line);
  }
  if (!lines.isEmpty()) {
    report.note =
        QStringLiteral("the picture folder%1 on line%1 %2 of %3 cannot be looked into")
            .arg(lines.size() == 1 ? QString() : QStringLiteral("s"), lines.join(QStringLiteral(", ")), settingsPath);
  }
  return report;
}

}  // namespace cellprint
