#include "qt/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace cellprint {
namespace {

// An image of at least this many rows is deflated in two bands at once.
constexpr int kRowsForTwoBands = 64;

// Some rows of the image as PNG keeps them (each a filter byte, 0 for none,
// then red, green and blue), deflated at zlib's fastest level into a raw
// stream, and the Adler-32 sum of those rows that the zlib stream ends with.
struct DeflatedBand {
  std::string bytes;
  uLong adler = 0;
  uLong length = 0;
  bool ok = false;
};

// One row as PNG takes it. An RGB32 row is blue, green, red and a byte that
// is dropped on little-endian machines; any other is RGB888 already.
void packRow(const QImage& rgb, int y, unsigned char* out) {
  const uchar* in = rgb.constScanLine(y);
  const int width = rgb.width();
  *out++ = 0;
  if (rgb.format() == QImage::Format_RGB888) {
    std::copy(in, in + 3 * width, out);
    return;
  }
  for (int x = 0; x < width; ++x, in += 4, out += 3) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

// Rows [from, to). The last band ends the deflate stream; the one before it
// ends on a byte boundary (a sync flush), so the next band's stream, which
// refers to nothing before it, may follow it directly.
DeflatedBand deflateRows(const QImage& rgb, int from, int to, bool last) noexcept {
  DeflatedBand band;
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return band;
  try {
    std::vector<unsigned char> row(1 + 3 * static_cast<std::size_t>(rgb.width()));
    std::array<unsigned char, 64 * 1024> out;
    band.adler = adler32(0, nullptr, 0);
    bool ok = true;
    for (int y = from; y < to && ok; ++y) {
      packRow(rgb, y, row.data());
      band.adler = adler32(band.adler, row.data(), static_cast<uInt>(row.size()));
      band.length += row.size();
      const int flush = y + 1 < to ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(row.size());
      int status;
      do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        status = deflate(&z, flush);
        band.bytes.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
      } while (status == Z_OK && z.avail_out == 0);
      ok = status == Z_OK || status == Z_BUF_ERROR || (flush == Z_FINISH && status == Z_STREAM_END);
    }
    band.ok = ok;
  } catch (const std::bad_alloc&) {
    band.ok = false;
  }
  deflateEnd(&z);
  return band;
}

void putBigEndian(unsigned char* out, std::uint32_t value) {
  out[0] = static_cast<unsigned char>(value >> 24);
  out[1] = static_cast<unsigned char>(value >> 16);
  out[2] = static_cast<unsigned char>(value >> 8);
  out[3] = static_cast<unsigned char>(value);
}

// Writes the chunks of a PNG file to the device, each with its length and CRC.
class ChunkWriter {
 public:
  explicit ChunkWriter(QIODevice& device) : device_(device) {}

  void raw(const void* data, std::size_t size) {
    ok_ = ok_ && device_.write(static_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
  }

  void chunk(const char (&type)[5], const void* data, std::size_t size) {
    unsigned char head[8];
    putBigEndian(head, static_cast<std::uint32_t>(size));
    std::copy(type, type + 4, head + 4);
    uLong crc = crc32(0, head + 4, 4);
    // Not called for no data: zlib takes a null pointer as asking for the starting value.
    if (size > 0) crc = crc32_z(crc, static_cast<const Bytef*>(data), size);
    unsigned char tail[4];
    putBigEndian(tail, static_cast<std::uint32_t>(crc));
    raw(head, sizeof head);
    raw(data, size);
    raw(tail, sizeof tail);
  }

  bool ok() const { return ok_; }

 private:
  QIODevice& device_;
  bool ok_ = true;
};

bool encode(const QImage& rgb, QIODevice& device) {
  const int height = rgb.height();
  const int split = height >= kRowsForTwoBands ? height / 2 : height;
  // The lower half is deflated on a second thread while this one does the upper.
  DeflatedBand lower;
  std::thread second;
  if (split < height) second = std::thread([&] { lower = deflateRows(rgb, split, height, true); });
  DeflatedBand upper = deflateRows(rgb, 0, split, split == height);
  if (second.joinable()) second.join();
  if (!upper.ok || (split < height && !lower.ok)) return false;
  uLong adler = upper.adler;
  if (split < height) adler = adler32_combine(adler, lower.adler, static_cast<z_off_t>(lower.length));

  ChunkWriter out(device);
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.raw(kSignature, sizeof kSignature);
  unsigned char header[13];
  putBigEndian(header, static_cast<std::uint32_t>(rgb.width()));
  putBigEndian(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;   // bits a sample
  header[9] = 2;   // red, green, blue
  header[10] = 0;  // deflate
  header[11] = 0;  // the one filter method
  header[12] = 0;  // not interlaced
  out.chunk("IHDR", header, sizeof header);
  if (rgb.dotsPerMeterX() > 0 && rgb.dotsPerMeterY() > 0) {
    unsigned char resolution[9];
    putBigEndian(resolution, static_cast<std::uint32_t>(rgb.dotsPerMeterX()));
    putBigEndian(resolution + 4, static_cast<std::uint32_t>(rgb.dotsPerMeterY()));
    resolution[8] = 1;  // per metre
    out.chunk("pHYs", resolution, sizeof resolution);
  }
  // The zlib stream: its header (deflate, 32K window, fastest), the bands, the sum.
  static constexpr unsigned char kZlibHeader[2] = {0x78, 0x01};
  out.chunk("IDAT", kZlibHeader, sizeof kZlibHeader);
  out.chunk("IDAT", upper.bytes.data(), upper.bytes.size());
  if (split < height) out.chunk("IDAT", lower.bytes.data(), lower.bytes.size());
  unsigned char sum[4];
  putBigEndian(sum, static_cast<std::uint32_t>(adler));
  out.chunk("IDAT", sum, sizeof sum);
  out.chunk("IEND", nullptr, 0);
  return out.ok();
}

}  // namespace

bool writePng(const QImage& image, QIODevice& device) {
  if (image.isNull()) return false;
  const bool asInMemory = image.format() == QImage::Format_RGB32 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
  const QImage rows = asInMemory ? image : image.convertToFormat(QImage::Format_RGB888);
  return encode(rows, device);
}

}  // namespace cellprint
