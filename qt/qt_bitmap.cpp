#include "qt/qt_bitmap.h"

#include <QBuffer>
#include <QImageReader>

#include "qt/bmp_check.h"
#include "qt/memory_check.h"
#include "surface/native_path.h"
#include "surface/report_error.h"

namespace cellprint {

namespace {

// Qt decodes the very bytes our own check read, after the check refused what
// Qt's reader would decode into pixels the file does not hold.
std::unique_ptr<QtBitmap> decodeChecked(CheckedBmp checked, bool transparent) {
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

// Runs `load`; a picture that is not valid is refused by `name` and with what
// a picture must be: the script's line alone does not say which file failed
// when a cell names two.
template <typename Load>
std::unique_ptr<QtBitmap> namingTheRefusal(const QString& name, Load load) {
  try {
    return load();
  } catch (const ReportError& error) {
    if (error.failure() != Failure::PictureNotValid) throw;
    throw ReportError(error.message() + QStringLiteral(": %1 (pictures must be BMP files)").arg(readablePath(name)),
                      Failure::PictureNotValid);
  }
}

}  // namespace

std::unique_ptr<QtBitmap> loadQtBitmap(const QString& path, bool transparent) {
  return namingTheRefusal(path, [&] { return decodeChecked(checkBmpFile(path), transparent); });
}

std::unique_ptr<QtBitmap> loadQtBitmapFrom(int fd, const QString& name, bool transparent) {
  return namingTheRefusal(name, [&] { return decodeChecked(checkBmpDescriptor(fd), transparent); });
}

}  // namespace cellprint
