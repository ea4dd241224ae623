#include "surface/qt_bitmap_loader.h"

#include <QFile>
#include <QImageReader>

#include "engine/report_error.h"

namespace cellprint {
namespace {

// Largest decoded picture we accept, in megabytes of pixels; larger headers
// are refused instead of exhausting memory.
constexpr int kAllocationLimitMb = 256;

}  // namespace

std::unique_ptr<QtBitmap> loadQtBitmap(const QString& path, bool transparent) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReportError(QStringLiteral("Cannot open file %1").arg(path));
  QImageReader::setAllocationLimit(kAllocationLimitMb);
  QImageReader reader(&file, "bmp");
  reader.setAutoTransform(false);
  QImage image;
  if (!reader.read(&image) || image.isNull()) throw ReportError(QStringLiteral("Bitmap image is not valid"));
  return std::make_unique<QtBitmap>(std::move(image), transparent);
}

}  // namespace cellprint
