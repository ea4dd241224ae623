#include "qt/bmp_check.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <bit>

#include "qt/disk_files.h"
#include "qt/owned_fd.h"
#include "surface/native_path.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

[[noreturn]] void refuse() { throw ReportError(QStringLiteral("Bitmap image is not valid"), Failure::PictureNotValid); }

constexpr std::int64_t kFileHeaderSize = 14;

// Sizes of the info header that tell its kind.
constexpr std::uint32_t kCoreHeader = 12;  // BITMAPCOREHEADER (OS/2 1.x)
constexpr std::uint32_t kInfoHeader = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kV2Header = 52;    // + RGB masks
constexpr std::uint32_t kV3Header = 56;    // + alpha mask
constexpr std::uint32_t kOs2Header = 64;   // OS/2 2.x
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

std::uint32_t u16At(const QByteArray& bytes, std::int64_t at) {
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

std::uint32_t u32At(const QByteArray& bytes, std::int64_t at) {
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void putU32At(QByteArray& bytes, std::int64_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[static_cast<qsizetype>(at + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Appends bytes from `device` until `bytes` holds `size` of them or the
// device runs dry. Memory grows with what the device delivers, never with
// what a header merely claims.
bool fillTo(QIODevice& device, QByteArray& bytes, std::int64_t size) {
  constexpr std::int64_t kChunk = std::int64_t{1} << 20;
  if (bytes.size() >= size) return true;
  if (!device.isSequential() && device.size() - device.pos() >= size - bytes.size()) bytes.reserve(size);
  while (bytes.size() < size) {
    const std::int64_t have = bytes.size();
    const std::int64_t want = std::min(size - have, kChunk);
    if (bytes.capacity() < have + want) bytes.reserve(std::min(size, std::max(have + want, 2 * have)));
    bytes.resize(have + want);
    const qint64 got = device.read(bytes.data() + have, want);
    bytes.resize(have + std::max<qint64>(got, 0));
    if (got <= 0) return false;
  }
  return true;
}

// Bit-field masks: each a single run of bits inside the pixel, none
// overlapping another.
void checkMasks(const QByteArray& bytes, int bitCount, bool withAlpha) {
  const std::uint64_t pixelBits = bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  std::uint64_t seen = 0;
  for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
    const std::uint64_t mask = u32At(bytes, kFileHeaderSize + kInfoHeader + 4 * i);
    if ((mask & ~pixelBits) != 0 || (mask & seen) != 0) refuse();
    if (mask != 0) {
      const std::uint64_t run = mask >> std::countr_zero(mask);
      if ((run & (run + 1)) != 0) refuse();
    }
    seen |= mask;
  }
}

// Walks a run-length stream as Qt's reader will, without decoding it: every
// code must lie wholly inside the bytes and write only inside the picture.
// Returns which pixels the stream writes; a stream that stops before its
// end-of-bitmap code leaves the rest unwritten. Rows count from the bottom
// in the stream, from the top in the result.
std::vector<bool> walkRunLength(const QByteArray& bytes, std::int64_t start, int width, int rows, bool fourBit) {
  std::vector<bool> written(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), false);
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  const std::int64_t end = bytes.size();
  std::int64_t at = start;
  int x = 0;
  int y = 0;
  const auto mark = [&](int count) {
    const std::size_t first = static_cast<std::size_t>(rows - 1 - y) * static_cast<std::size_t>(width) + x;
    std::fill_n(written.begin() + static_cast<std::ptrdiff_t>(first), count, true);
    x += count;
  };
  while (at < end) {
    if (end - at < 2) refuse();  // a code cut in half
    const int first = data[at];
    const int second = data[at + 1];
    if (y == rows) {
      // Past the last row only the end-of-bitmap code may follow.
      if (first == 0 && second == 1) break;
      refuse();
    }
    if (first > 0) {  // a run of `first` pixels of one value
      if (first > width - x) refuse();
      mark(first);
      at += 2;
      continue;
    }
    if (second == 0) {  // end of line
      x = 0;
      ++y;
      at += 2;
    } else if (second == 1) {  // end of bitmap
      break;
    } else if (second == 2) {  // move right and up
      if (end - at < 4) refuse();
      const int right = data[at + 2];
      const int up = data[at + 3];
      if (right >= width - x || up >= rows - y) refuse();
      x += right;
      y += up;
      at += 4;
    } else {  // `second` pixels given one by one, padded to a 16-bit boundary
      const int count = second;
      const std::int64_t dataBytes = fourBit ? (count + 1) / 2 : count;
      if (count > width - x || end - at - 2 < dataBytes) refuse();
      mark(count);
      at = std::min(end, at + 2 + ((dataBytes + 1) & ~std::int64_t{1}));
    }
  }
  return written;
}

// What the headers say, as far as the later steps need it.
struct BmpHeader {
  std::int64_t pixelOffset = 0;  // where the file header puts the pixels
  std::uint32_t headerSize = 0;  // the info header's, which tells its kind
  std::int64_t width = 0;
  std::int64_t height = 0;  // as stored: negative when the rows run from the top
  std::uint32_t planes = 0;
  int bitCount = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t coloursUsed = 0;

  bool topDown() const { return height < 0; }
  std::int64_t rows() const { return topDown() ? -height : height; }
  bool runLength() const { return compression == kRle8 || compression == kRle4; }
  // The plain info header keeps the three bit-field masks after itself.
  std::int64_t maskBytes() const { return compression == kBitFields && headerSize == kInfoHeader ? 12 : 0; }
};

// The info header kinds Qt's reader takes. Among those it does not is the
// 16-byte short OS/2 2.x header.
bool knownInfoHeader(std::uint32_t size) {
  switch (size) {
    case kCoreHeader:
    case kInfoHeader:
    case kV2Header:
    case kV3Header:
    case kOs2Header:
    case kV4Header:
    case kV5Header: return true;
    default: return false;
  }
}

// Reads the file header and the whole info header, and takes their fields;
// the fields are checked by the steps after this one.
BmpHeader readHeaders(QIODevice& device, QByteArray& bytes) {
  if (!fillTo(device, bytes, kFileHeaderSize + 4)) refuse();
  if (bytes.at(0) != 'B' || bytes.at(1) != 'M') refuse();
  BmpHeader header;
  header.pixelOffset = u32At(bytes, 10);
  header.headerSize = u32At(bytes, kFileHeaderSize);
  if (!knownInfoHeader(header.headerSize)) refuse();
  if (!fillTo(device, bytes, kFileHeaderSize + header.headerSize)) refuse();

  if (header.headerSize == kCoreHeader) {
    header.width = u16At(bytes, 18);
    header.height = u16At(bytes, 20);
    header.planes = u16At(bytes, 22);
    header.bitCount = static_cast<int>(u16At(bytes, 24));
    // The sides are unsigned 16-bit numbers here; past 32767 readers
    // disagree on their sign.
    if (header.width > 0x7FFF || header.height > 0x7FFF) refuse();
  } else {
    header.width = static_cast<std::int32_t>(u32At(bytes, 18));
    header.height = static_cast<std::int32_t>(u32At(bytes, 22));
    header.planes = u16At(bytes, 26);
    header.bitCount = static_cast<int>(u16At(bytes, 28));
    header.compression = u32At(bytes, 30);
    header.coloursUsed = u32At(bytes, 46);
  }
  return header;
}

// One plane, a bit count Qt decodes, and a size within our limits, so that
// Qt never allocates for a picture bigger than we accept.
void checkFormat(const BmpHeader& header) {
  const int bitCount = header.bitCount;
  if (header.planes != 1) refuse();
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) refuse();
  if (header.width <= 0 || header.height == 0) refuse();
  const std::int64_t rows = header.rows();
  if (header.width > kMaxBitmapSide || rows > kMaxBitmapSide || header.width * rows > kMaxBitmapPixels) refuse();
}

// Only the compressions Qt decodes, each with its own bit count, and run
// lengths only with the rows stored from the bottom.
void checkCompression(const BmpHeader& header) {
  const int bitCount = header.bitCount;
  switch (header.compression) {
    case kRgb: break;
    case kRle8:
      if (bitCount != 8) refuse();
      break;
    case kRle4:
      if (bitCount != 4) refuse();
      break;
    case kBitFields:
      // In an OS/2 2.x header the same number means Huffman coding.
      if ((bitCount != 16 && bitCount != 32) || header.headerSize == kOs2Header) refuse();
      break;
    default:
      // JPEG, PNG, alpha bit fields, OS/2 24-bit run lengths.
      refuse();
  }
  if (header.runLength() && header.topDown()) refuse();
}

// The colour table's entries as colours: three bytes each after a core
// header, four after the others, blue first.
QList<QRgb> paletteOf(const QByteArray& bytes, std::int64_t tableStart, std::int64_t colours, std::int64_t entrySize) {
  QList<QRgb> palette;
  palette.reserve(colours);
  for (std::int64_t i = 0; i < colours; ++i) {
    const auto* entry = reinterpret_cast<const uchar*>(bytes.constData()) + tableStart + i * entrySize;
    palette.append(qRgb(entry[2], entry[1], entry[0]));
  }
  return palette;
}

// Reads the masks and the colour table, which must both end before the
// pixels, and skips what lies between them and the pixels. Returns where the
// pixels start in the bytes kept, which the file header is changed to say.
std::int64_t readColourTable(QIODevice& device, const BmpHeader& header, CheckedBmp& out) {
  QByteArray& bytes = out.bytes;
  const int bitCount = header.bitCount;
  const std::int64_t tableStart = kFileHeaderSize + header.headerSize + header.maskBytes();
  const std::int64_t entrySize = header.headerSize == kCoreHeader ? 3 : 4;
  std::int64_t colours = header.coloursUsed;
  if (bitCount <= 8) {
    if (colours == 0) colours = std::int64_t{1} << bitCount;
    if (colours > 256) refuse();
  }
  const std::int64_t tableEnd = tableStart + colours * entrySize;
  if (header.pixelOffset < tableEnd) refuse();
  // Above 8 bits per pixel a table is only a hint that nobody reads, so
  // only its extent matters.
  const std::int64_t keepUpTo = bitCount <= 8 ? tableEnd : tableStart;
  if (!fillTo(device, bytes, keepUpTo)) refuse();
  if (header.compression == kBitFields) checkMasks(bytes, bitCount, header.headerSize >= kV3Header);
  if (bitCount <= 8) out.palette = paletteOf(bytes, tableStart, colours, entrySize);

  // Skip whatever lies between the table and the pixels (an unread table,
  // a colour profile, a gap) without keeping it; Qt then finds the pixels
  // right after what it keeps.
  const std::int64_t gap = header.pixelOffset - keepUpTo;
  if (gap > 0 && device.skip(gap) != gap) refuse();
  putU32At(bytes, 10, static_cast<std::uint32_t>(keepUpTo));
  return keepUpTo;
}

// Plain rows, each padded to four bytes: all of them must be there. A file
// of known size that is too short is refused before its rows are read.
void readRows(QIODevice& device, const BmpHeader& header, std::int64_t pixelStart, QByteArray& bytes) {
  const std::int64_t rowBytes = (header.width * header.bitCount + 31) / 32 * 4;
  const std::int64_t pixelBytes = rowBytes * header.rows();
  if (!device.isSequential() && device.size() - device.pos() < pixelBytes) refuse();
  if (!fillTo(device, bytes, pixelStart + pixelBytes)) refuse();
}

// A run-length stream, walked for the pixels it writes. It takes at most two
// bytes a pixel, plus an end of line a row and the end of bitmap; an encoder
// writes no more than that. Whatever comes later is left unread, for Qt's
// reader as for the walk.
void readRunLength(QIODevice& device, const BmpHeader& header, std::int64_t pixelStart, CheckedBmp& out) {
  const std::int64_t rows = header.rows();
  const std::int64_t streamBound = 2 * header.width * rows + 2 * rows + 2;
  fillTo(device, out.bytes, pixelStart + streamBound);
  if (out.bytes.size() <= pixelStart) refuse();
  out.written = walkRunLength(out.bytes, pixelStart, out.width, out.height, header.compression == kRle4);
  // An empty list says that the stream writes every pixel.
  if (std::find(out.written.begin(), out.written.end(), false) == out.written.end()) out.written.clear();
}

}  // namespace

bool CheckedBmp::monochrome() const {
  return bitCount == 1 && palette.size() == 2 && palette[0] == qRgb(0, 0, 0) && palette[1] == qRgb(255, 255, 255);
}

CheckedBmp checkBmp(QIODevice& device) {
  CheckedBmp out;
  const BmpHeader header = readHeaders(device, out.bytes);
  checkFormat(header);
  checkCompression(header);
  out.bitCount = header.bitCount;
  out.width = static_cast<int>(header.width);
  out.height = static_cast<int>(header.rows());
  out.runLength = header.runLength();
  const std::int64_t pixelStart = readColourTable(device, header, out);
  if (out.runLength) {
    readRunLength(device, header, pixelStart, out);
  } else {
    readRows(device, header, pixelStart, out.bytes);
  }
  return out;
}

CheckedBmp checkBmpFile(const QString& path) {
  const int fd = openForReading(path);
  if (fd < 0) throw ReportError(cannotOpenMessage(path, errno), Failure::CannotRead);
  const OwnedFd owned(fd);
  return checkBmpDescriptor(fd);
}

CheckedBmp checkBmpDescriptor(int fd) {
  QFile file;
  // Qt only fails to take a descriptor that is not open: nothing of the
  // file's name or the system's reason goes into the refusal.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) refuse();
  return checkBmp(file);
}

void settleDecodedBmp(QImage& image, const CheckedBmp& checked) {
  if (image.isNull() || image.width() != checked.width || image.height() != checked.height) refuse();

  if (checked.bitCount <= 8) {
    const bool mono = image.format() == QImage::Format_Mono;
    if (!mono && image.format() != QImage::Format_Indexed8) refuse();
    // A 1-bit picture reaches only the first two colours, and that is all
    // Qt keeps of the table.
    const QList<QRgb> file = mono ? checked.palette.mid(0, 2) : checked.palette;
    const QList<QRgb> table = mono ? image.colorTable().mid(0, 2) : image.colorTable();
    if (table != file) {
      // Qt puts the lighter colour of a two-colour picture first and inverts
      // the pixels to match; put the file's own order back, so that index 0
      // stays index 0.
      if (!mono || file.size() != 2 || table != QList<QRgb>{file[1], file[0]}) refuse();
      image.invertPixels();
    }
    // Pixels may name entries past the end of the table; they show black.
    QList<QRgb> padded = file;
    padded.resize(mono ? 2 : 256, qRgb(0, 0, 0));
    image.setColorTable(padded);
  }

  if (!checked.written.empty()) {
    if (image.format() != QImage::Format_Indexed8) refuse();
    for (int y = 0; y < checked.height; ++y) {
      uchar* line = image.scanLine(y);
      const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(checked.width);
      for (int x = 0; x < checked.width; ++x) {
        if (!checked.written[rowStart + x]) line[x] = 0;
      }
    }
  }
}

}  // namespace cellprint
