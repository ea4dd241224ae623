// PNG pages and preview images: what is written reads back pixel for pixel,
// with its resolution, and a device that refuses the bytes is a failure.
#include "qt/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QPainter>
#include <QtEndian>

namespace cellprint {
namespace {

QImage page(QImage::Format format, int height = 77) {
  QImage image(123, height, format);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(10, 10, 40, 20, QColor(166, 202, 240));
  painter.drawText(5, 60, QStringLiteral("Итого: 1 234,50"));
  painter.end();
  image.setDotsPerMeterX(23622);  // 600 dpi
  image.setDotsPerMeterY(3780);   // 96 dpi
  return image;
}

// Checks the file as a strict reader would, which Qt's reader is not: every
// chunk's CRC, and the image data a whole zlib stream whose Adler-32 sum
// holds, of one filter byte and three samples a pixel on every row.
void expectSoundChunks(const QByteArray& png, int width, int height) {
  ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
  QByteArray data;
  for (qsizetype at = 8; at < png.size();) {
    ASSERT_LE(at + 12, png.size());
    const auto length = qFromBigEndian<quint32>(png.constData() + at);
    ASSERT_LE(at + 12 + static_cast<qsizetype>(length), png.size());
    const auto* typeAndData = reinterpret_cast<const Bytef*>(png.constData() + at + 4);
    EXPECT_EQ(crc32(0, typeAndData, 4 + length), qFromBigEndian<quint32>(png.constData() + at + 8 + length))
        << png.mid(at + 4, 4).constData();
    if (png.mid(at + 4, 4) == "IDAT") data += png.mid(at + 8, length);
    at += 12 + static_cast<qsizetype>(length);
  }
  std::vector<Bytef> rows(static_cast<std::size_t>(height) * (1 + 3 * width) + 1);
  uLongf size = static_cast<uLongf>(rows.size());
  ASSERT_EQ(
      uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size())),
      Z_OK);
  EXPECT_EQ(size, rows.size() - 1);
}

// Images of 64 rows and more are deflated in two halves at once, smaller ones whole.
TEST(PngWriter, ReadsBackPixelForPixelWithItsResolution) {
  for (const int height : {77, 64, 63, 1})
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888}) {
      SCOPED_TRACE(height);
      const QImage image = page(format, height);
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      ASSERT_TRUE(writePng(image, buffer));
      expectSoundChunks(bytes, image.width(), height);
      QImage back;
      ASSERT_TRUE(back.loadFromData(bytes, "PNG"));
      EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
      EXPECT_EQ(back.dotsPerMeterX(), 23622);
      EXPECT_EQ(back.dotsPerMeterY(), 3780);
    }
}

// Takes the first bytes, then refuses the rest.
class FullDevice final : public QIODevice {
 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 size) override {
    if (taken_ + size > 100) return -1;
    taken_ += size;
    return size;
  }

 private:
  qint64 taken_ = 0;
};

TEST(PngWriter, ARefusedWriteIsAFailure) {
  FullDevice device;
  device.open(QIODevice::WriteOnly);
  EXPECT_FALSE(writePng(page(QImage::Format_RGB32), device));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_FALSE(writePng(QImage(), buffer));
}

}  // namespace
}  // namespace cellprint
