#include "app/filter_files.h"

#include "qt/qt_bitmap.h"
#include "surface/native_path.h"
#include "surface/report_error.h"

namespace cellprint {

FilterFiles::FilterFiles(FileSystem& disk, QString scriptFile, const QStringList& pictureFolders, BeneathLookup how)
    : disk_(disk), scriptFile_(std::move(scriptFile)), folders_(pictureFolders, how) {}

QString FilterFiles::refusal() const {
  // The folders are not named: their paths tell a client how the server is
  // laid out, and the administrator has them in filter.conf.
  if (folders_.none()) {
    return QStringLiteral("the print server lets scripts print no pictures (its filter.conf names no PictureFolder)");
  }
  const QString refused = QStringLiteral("not found in the print server's picture folders");
  return folderNote_.isEmpty() ? refused : QStringLiteral("%1 (%2)").arg(refused, folderNote_);
}

bool FilterFiles::fileExists(const QString& name) {
  if (folders_.open(name).valid()) {
    refused_.remove(name);
    return true;
  }
  refused_.insert(name);
  return false;
}

std::unique_ptr<ByteSource> FilterFiles::openScript(const QString&) { return disk_.openScript(scriptFile_); }

std::unique_ptr<Bitmap> FilterFiles::loadBitmap(const QString& name, bool transparent) {
  // Opened again: a picture let in when looked for may be gone or changed
  // since, and is drawn only from what this open finds inside the folders.
  const OwnedFd fd = folders_.open(name);
  if (!fd.valid()) throw ReportError(QStringLiteral("%1: %2").arg(readablePath(name), refusal()), Failure::CannotRead);
  return loadQtBitmapFrom(fd.get(), name, transparent);
}

}  // namespace cellprint
