/*
 * Serves a run's file checks, picture loading and messages without any window.
 */
#include "surface/stderr_environment.h"

#include <QFileInfo>

#include "surface/qt_bitmap_loader.h"

namespace cellprint {

bool StderrEnvironment::fileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  // A directory exists too, but does not count as a file.
  return info.exists() && !info.isDir();
}

std::unique_ptr<Bitmap> StderrEnvironment::loadBitmap(const QString& path, bool transparent) {
  return loadQtBitmap(path, transparent);
}

void StderrEnvironment::showMessage(const QString& text, const Place& place) {
  const QByteArray line = placedText(text, place).toUtf8();
  std::fprintf(stream_, "%s\n", line.constData());
  // Flushed so that a message is out before the run continues.
  std::fflush(stream_);
}

}  // namespace cellprint
