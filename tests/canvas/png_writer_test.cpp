// PNG pages and preview images: what is written reads back pixel for pixel,
// with its resolution, and a device that refuses the bytes is a failure.
#include "qt/png_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

namespace cellprint {
namespace {

QImage page(QImage::Format format) {
  QImage image(123, 77, format);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(10, 10, 40, 20, QColor(166, 202, 240));
  painter.drawText(5, 60, QStringLiteral("Итого: 1 234,50"));
  painter.end();
  image.setDotsPerMeterX(23622);  // 600 dpi
  image.setDotsPerMeterY(3780);   // 96 dpi
  return image;
}

TEST(PngWriter, ReadsBackPixelForPixelWithItsResolution) {
  for (const QImage::Format format :
       {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888}) {
    const QImage image = page(format);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writePng(image, buffer));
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
