#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

// Lets test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace cellprint::test {

// A BMP file to build byte by byte: a file header and a BITMAPINFOHEADER
// (cut or zero-padded to `headerSize`), the colour table, the pixel bytes.
struct BmpLayout {
  std::int32_t width = 4;
  std::int32_t height = 3;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t headerSize = 40;
  std::uint32_t coloursUsed = 0;
  std::vector<QRgb> palette;
  QByteArray pixels;
  // Bytes between the colour table and the pixels.
  int gap = 0;
  // Overrides the offset of the pixels that the file header states.
  std::optional<std::uint32_t> pixelOffset;
};

QByteArray makeBmp(const BmpLayout& layout);

// Writes `bytes` to a new file in a temporary folder that lives as long as
// the test program, and returns its path.
QString writeTempFile(const QByteArray& bytes);

// What loading a file gave: the picture as 32-bit pixels and, for an
// indexed picture, its indices; or the error message.
struct LoadOutcome {
  QString error;
  QImage argb;
  std::vector<int> indices;
  QList<QRgb> colourTable;
  bool monochrome = false;
  QImage::Format format = QImage::Format_Invalid;
  bool operator==(const LoadOutcome& other) const;
};

LoadOutcome loadOutcome(const QString& path);

// Loads `path` twice and scribbles over freed heap memory of the picture's
// size before each load, so that pixels the decoder never wrote come out
// different the second time. Fails the current test when the two outcomes
// differ, and returns the first.
LoadOutcome loadTwiceAndCompare(const QString& path);

}  // namespace cellprint::test
