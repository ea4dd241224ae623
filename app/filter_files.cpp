#include "app/filter_files.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "surface/native_path.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

// The path after links, "." and ".."; empty when nothing is there.
QString resolvedPath(const QString& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(nativePath(path).constData(), nullptr), &std::free);
  if (!resolved) return {};
  return pathFromNative(QByteArrayView(resolved.get()));
}

bool inside(const QString& path, const QString& folder) {
  if (path == folder) return false;  // the folder itself is no picture
  return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

}  // namespace

FilterFiles::FilterFiles(FileSystem& disk, BitmapLoader& bitmaps, QString scriptFile, const QStringList& pictureFolders)
    : disk_(disk), bitmaps_(bitmaps), scriptFile_(std::move(scriptFile)), folders_(pictureFolders) {
  for (const QString& folder : folders_) {
    const QString canonical = resolvedPath(folder);
    if (!canonical.isEmpty()) canonical_ << canonical;
  }
}

QString FilterFiles::resolve(const QString& name, QString& why) const {
  if (folders_.isEmpty()) {
    why = QStringLiteral("the print server lets scripts print no pictures (its filter.conf names no PictureFolder)");
    return {};
  }
  QStringList candidates;
  if (name.startsWith(QLatin1Char('/'))) {
    candidates << name;
  } else {
    for (const QString& folder : folders_) candidates << folder + QLatin1Char('/') + name;
  }
  bool outside = false;
  for (const QString& candidate : candidates) {
    const QString found = resolvedPath(candidate);
    if (found.isEmpty()) continue;
    for (const QString& folder : canonical_) {
      if (inside(found, folder) && disk_.fileExists(found)) return found;
    }
    outside = true;
  }
  why = outside ? QStringLiteral("it lies outside the print server's picture folders (%1)").arg(folders_.join(", "))
                : QStringLiteral("it is not in the print server's picture folders (%1)").arg(folders_.join(", "));
  return {};
}

bool FilterFiles::fileExists(const QString& name) {
  QString why;
  if (!resolve(name, why).isEmpty()) {
    refusals_.remove(name);
    return true;
  }
  refusals_.insert(name, why);
  return false;
}

std::unique_ptr<ByteSource> FilterFiles::openScript(const QString&) { return disk_.openScript(scriptFile_); }

std::unique_ptr<Bitmap> FilterFiles::loadBitmap(const QString& name, bool transparent) {
  QString why;
  const QString path = resolve(name, why);
  // Let in when looked for, gone or moved out since: it is not opened.
  if (path.isEmpty()) throw ReportError(QStringLiteral("%1: %2").arg(readablePath(name), why), Failure::CannotRead);
  try {
    return bitmaps_.loadBitmap(path, transparent);
  } catch (const ReportError& error) {
    // Told by the name the script gave it: the client learns nothing of the
    // server's folders, and reads the message as the command line gives it.
    QString message = error.message();
    message.replace(readablePath(path), readablePath(name));
    throw ReportError(message, error.place(), error.failure());
  }
}

}  // namespace cellprint
