#include "qt/qt_bitmap.h"

#include <QBuffer>
#include <QImageReader>

#include "qt/bmp_check.h"
#include "surface/report_error.h"

namespace cellprint {

std::unique_ptr<QtBitmap> loadQtBitmap(const QString& path, bool transparent) {
  // Our own check reads the file and refuses what Qt's reader would decode
  // into pixels the file does not hold; Qt then decodes the very bytes that
  // were checked.
  CheckedBmp checked = checkBmpFile(path);
  QImageReader::setAllocationLimit(kBitmapAllocationLimitMb);
  QBuffer buffer(&checked.bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  reader.setAutoTransform(false);
  QImage image;
  if (!reader.read(&image)) throw ReportError(QStringLiteral("Bitmap image is not valid"));
  settleDecodedBmp(image, checked);
  return std::make_unique<QtBitmap>(std::move(image), transparent, checked.monochrome());
}

}  // namespace cellprint
