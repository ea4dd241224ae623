/*
 * Builds BMP files in memory, writes them to disk and records what the loader makes of them as one
 * comparable value. A picture and a thrown ReportError both end up in a LoadOutcome, so tests
 * compare results without catching anything. Loading twice with the heap overwritten in between
 * makes a result that depends on uninitialised memory likely to show as a difference.
 */
#include "bitmap_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "qt/qt_bitmap.h"
#include "surface/report_error.h"

namespace cellprint::test {
namespace {

// Low byte first, as BMP stores its numbers: 0x1234 goes out as 0x34, 0x12. Bits above the lowest
// 16 are dropped.
void putU16(QByteArray& out, std::uint32_t value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

void putU32(QByteArray& out, std::uint32_t value) {
  putU16(out, value & 0xFFFF);
  putU16(out, value >> 16);
}

// Fills and frees blocks of `size` bytes, so that the next allocations of
// that size start out holding `fill` rather than whatever came before.
void scribbleHeap(qsizetype size, unsigned char fill) {
  // After a failed load the picture is null and its sides are 0, so the size comes to 0 and there
  // is nothing to fill.
  if (size <= 0) return;
  std::vector<std::unique_ptr<char[]>> blocks;
  // The blocks stay allocated together until the function returns, so these are eight separate
  // blocks and not one reused eight times.
  for (int i = 0; i < 8; ++i) {
    blocks.emplace_back(new char[static_cast<std::size_t>(size)]);
    std::memset(blocks.back().get(), fill, static_cast<std::size_t>(size));
  }
}

}  // namespace

QByteArray makeBmp(const BmpLayout& layout) {
  QByteArray info;
  putU32(info, layout.headerSize);
  putU32(info, static_cast<std::uint32_t>(layout.width));
  putU32(info, static_cast<std::uint32_t>(layout.height));
  putU16(info, layout.planes);
  putU16(info, layout.bitCount);
  putU32(info, layout.compression);
  putU32(info, static_cast<std::uint32_t>(layout.pixels.size()));
  putU32(info, 2835);
  putU32(info, 2835);
  putU32(info, layout.coloursUsed);
  putU32(info, 0);
  // The fields above take 40 bytes. A headerSize of 16 cuts them after the bit count, one of 66
  // adds 26 zero bytes.
  info.resize(layout.headerSize, '\0');

  QByteArray table;
  for (QRgb colour : layout.palette) {
    table.append(static_cast<char>(qBlue(colour)));
    table.append(static_cast<char>(qGreen(colour)));
    table.append(static_cast<char>(qRed(colour)));
    table.append('\0');
  }

  // The file header takes 14 bytes, so a picture without table or gap has its pixels at 14 + 40 =
  // 54.
  const std::uint32_t offset = 14 + layout.headerSize + static_cast<std::uint32_t>(table.size() + layout.gap);
  QByteArray file("BM");
  putU32(file, offset + static_cast<std::uint32_t>(layout.pixels.size()));
  putU32(file, 0);
  putU32(file, layout.pixelOffset.value_or(offset));
  file += info;
  file += table;
  file += QByteArray(layout.gap, '\x77');
  file += layout.pixels;
  return file;
}

QString writeTempFile(const QByteArray& bytes) {
  static QTemporaryDir dir;
  static int count = 0;
  const QString path = dir.filePath(QStringLiteral("picture%1.bmp").arg(++count));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    ADD_FAILURE() << "cannot write " << path.toStdString();
  }
  return path;
}

bool LoadOutcome::operator==(const LoadOutcome& other) const {
  return error == other.error && argb == other.argb && indices == other.indices && colourTable == other.colourTable &&
         monochrome == other.monochrome && format == other.format;
}

LoadOutcome loadOutcome(const QString& path) {
  LoadOutcome outcome;
  try {
    const auto bitmap = loadQtBitmap(path, false);
    const QImage& image = bitmap->image();
    outcome.format = image.format();
    outcome.monochrome = bitmap->monochrome();
    outcome.colourTable = image.colorTable();
    outcome.argb = image.convertToFormat(QImage::Format_ARGB32);
    // pixelIndex works on indexed pictures only. Rows go in from the top, so pixel (x, y) lands at
    // y * width + x.
    if (image.depth() <= 8) {
      outcome.indices.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) outcome.indices.push_back(image.pixelIndex(x, y));
      }
    }
  } catch (const ReportError& error) {
    outcome.error = error.message();
  }
  return outcome;
}

LoadOutcome loadTwiceAndCompare(const QString& path) {
  const LoadOutcome first = loadOutcome(path);
  // Qt keeps a decoded picture in one block of its byte size; scribble over
  // blocks of that size for each depth the reader may have chosen.
  const int width = first.argb.width();
  const int height = first.argb.height();
  unsigned char fill = 0xA5;
  for (int depth : {1, 8, 32}) {
    // Rows round up to whole 32-bit words: 4 pixels take 4 bytes at depth 8 and 16 bytes at depth
    // 32.
    const qsizetype bytesPerLine = (qsizetype{width} * depth + 31) / 32 * 4;
    scribbleHeap(bytesPerLine * height, fill);
    fill = static_cast<unsigned char>(fill ^ 0xFF);
  }
  const LoadOutcome second = loadOutcome(path);
  EXPECT_TRUE(first == second) << path.toStdString() << " loads differently the second time ("
                               << first.error.toStdString() << " / " << second.error.toStdString() << ")";
  return first;
}

}  // namespace cellprint::test
