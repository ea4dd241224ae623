#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

class QIODevice;

namespace cellprint {

// The largest picture we load. Anything bigger is refused before Qt
// allocates a single pixel.
inline constexpr int kMaxBitmapSide = 32768;
#ifndef CELLPRINT_MAX_BITMAP_PIXELS
#define CELLPRINT_MAX_BITMAP_PIXELS 40'000'000  // the fuzz build sets it small
#endif
inline constexpr std::int64_t kMaxBitmapPixels = CELLPRINT_MAX_BITMAP_PIXELS;
// Qt's own allocation limit in megabytes, set to match: the biggest
// accepted picture at four bytes per pixel (Qt decodes 16, 24 and 32 bpp
// files to 32-bit pixels), rounded up.
inline constexpr int kBitmapAllocationLimitMb = static_cast<int>((kMaxBitmapPixels * 4 + (1 << 20) - 1) >> 20);
static_assert(std::int64_t{kBitmapAllocationLimitMb} << 20 >= kMaxBitmapPixels * 4);

// What the header check learnt about one BMP file, and the bytes that Qt's
// reader is to decode: the headers, the colour table and exactly the pixel
// data the header accounts for, nothing more. Anything the file held
// between the table and the pixels is left out, and the offset of the
// pixels in the file header changed to match.
struct CheckedBmp {
  QByteArray bytes;
  int width = 0;
  int height = 0;  // rows, always positive
  int bitCount = 0;
  bool runLength = false;
  // The colour table as stored in the file (empty above 8 bits per pixel).
  QList<QRgb> palette;
  // For run-length pictures: one flag per pixel, rows from the top, true
  // where the stream wrote the pixel. Empty when every pixel comes from
  // the file.
  std::vector<bool> written;

  // 1 bit per pixel with black at index 0 and white at index 1.
  bool monochrome() const;
};

// Reads a BMP file's headers and pixel data from `device` and checks that
// Qt's reader can decode them without inventing pixels. Reads no more than
// the headers and the pixel data they imply. Throws ReportError "Bitmap
// image is not valid" for anything it refuses.
CheckedBmp checkBmp(QIODevice& device);

// Opens `path` and checks it as above. A file that cannot be opened, or a
// directory, throws ReportError "Cannot open file PATH".
CheckedBmp checkBmpFile(const QString& path);

// Checks the file already open as `fd`, from where it stands; the descriptor
// stays open and the caller's. Only "Bitmap image is not valid" is thrown,
// so a refusal says nothing of where the file lies.
CheckedBmp checkBmpDescriptor(int fd);

// Makes Qt's decoded picture depend on the file alone: pixels that a
// run-length stream left unwritten take palette index 0, the colour table
// is the file's own in the file's order, and indices beyond it show black.
// Throws "Bitmap image is not valid" when the picture does not match what
// the check found.
void settleDecodedBmp(QImage& image, const CheckedBmp& checked);

}  // namespace cellprint
