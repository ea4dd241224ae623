/*
 * Plays the file system, bitmap loader and message sink of a pass, with bitmaps and messages kept
 * in memory and scripts read from disk. Loading a bitmap consults two tables: files_ decides
 * whether the name exists, bitmaps_ whether it loads and at which size. Failures leave as
 * ReportError.
 */
#include "tests/unit/support/fake_environment.h"

#include <sys/stat.h>

#include <QFile>

#include "surface/report_error.h"
#include "tests/unit/support/memory_source.h"
#include "tests/unit/support/recording_canvas.h"

namespace cellprint::test_support {

void FakeEnvironment::addBitmap(const QString& name, int width, int height) {
  files_.insert(name);
  bitmaps_[name] = {width, height};
}

void FakeEnvironment::removeFile(const QString& name) {
  files_.erase(name);
  // The size must go too, or a later addFile of this name would still load as the old bitmap.
  bitmaps_.erase(name);
}

std::unique_ptr<ByteSource> FakeEnvironment::openScript(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReportError(QStringLiteral("Cannot open file %1").arg(path));
  // Stamped like a file on disk, so page starts found in it can be used.
  struct stat st = {};
  std::optional<FileStamp> stamp;
  // Asking the open handle ties the stamp to the file being read. If fstat fails, the stamp stays
  // empty and the source is still returned.
  if (::fstat(file.handle(), &st) == 0) {
    stamp = FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), st.st_size,
                      std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  }
  return std::make_unique<MemorySource>(file.readAll().toStdString(), stamp);
}

std::unique_ptr<Bitmap> FakeEnvironment::loadBitmap(const QString& path, bool transparent) {
  loads.push_back(path.toStdString() + (transparent ? " transparent" : ""));
  if (!files_.contains(path)) throw ReportError(QStringLiteral("Cannot open file %1").arg(path));
  const auto bitmap = bitmaps_.find(path);
  if (bitmap == bitmaps_.end()) throw ReportError(QStringLiteral("Bitmap image is not valid"));
  return std::make_unique<FakeBitmap>(bitmap->second.first, bitmap->second.second, transparent);
}

void FakeEnvironment::showMessage(const QString& text, const Place& place) {
  messages.push_back(placedText(text, place).toStdString());
}

}  // namespace cellprint::test_support
