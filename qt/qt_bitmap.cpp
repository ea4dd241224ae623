#include "qt/qt_bitmap.h"

#include <QBuffer>
#include <QImageReader>

#include "qt/bmp_check.h"
#include "qt/memory_check.h"
#include "surface/native_path.h"
#include "surface/report_error.h"

namespace cellprint {

namespace {

std::unique_ptr<QtBitmap> decodeBitmap(const QString& path, bool transparent) {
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
  if (!reader.read(&image)) {
    // Decoded to at most four bytes a pixel: no room for them is no fault of the file.
    requireMemory(std::int64_t{checked.width} * checked.height * 4);
    throw ReportError(QStringLiteral("Bitmap image is not valid"), Failure::PictureNotValid);
  }
  settleDecodedBmp(image, checked);
  return std::make_unique<QtBitmap>(std::move(image), transparent, checked.monochrome());
}

}  // namespace

std::unique_ptr<QtBitmap> loadQtBitmap(const QString& path, bool transparent) {
  try {
    return decodeBitmap(path, transparent);
  } catch (const ReportError& error) {
    if (error.failure() != Failure::PictureNotValid) throw;
    // The refusal names the picture, and what a picture must be: the script's
    // line alone does not say which file failed when a cell names two.
    throw ReportError(error.message() + QStringLiteral(": %1 (pictures must be BMP files)").arg(readablePath(path)),
                      Failure::PictureNotValid);
  }
}

}  // namespace cellprint
