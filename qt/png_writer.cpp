#include "qt/png_writer.h"

#include <png.h>

#include <csetjmp>

namespace cellprint {
namespace {

struct Output {
  QIODevice* device;
  bool failed = false;
};

void writeBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  if (out->device->write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
    out->failed = true;
  }
}

void flushBytes(png_structp) {}

// libpng reports a failure by jumping back to the setjmp in encode(); it
// prints nothing of its own.
void quietWarning(png_structp, png_const_charp) {}

// The rows of an image into a PNG: an RGB32 image row by row as it is in
// memory (blue, green, red and a byte that is dropped), any other as RGB888.
// No copy of a whole page is made: a page at 600 dpi is 140 MB already.
// Everything that needs destroying is made before setjmp, so the jump back
// leaves nothing behind.
bool encode(const QImage& rgb, Output& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, writeBytes, flushBytes);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width()), static_cast<png_uint_32>(rgb.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (rgb.dotsPerMeterX() > 0 && rgb.dotsPerMeterY() > 0) {
    png_set_pHYs(png, info, static_cast<png_uint_32>(rgb.dotsPerMeterX()),
                 static_cast<png_uint_32>(rgb.dotsPerMeterY()), PNG_RESOLUTION_METER);
  }
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  // Row transforms, set once the header is written (libpng checks them against it).
  if (rgb.format() == QImage::Format_RGB32) {
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  }
  for (int y = 0; y < rgb.height(); ++y) png_write_row(png, rgb.constScanLine(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const QImage& image, QIODevice& device) {
  if (image.isNull()) return false;
  // In memory an RGB32 pixel is blue, green, red, 0xFF on little-endian machines.
  const bool asInMemory = image.format() == QImage::Format_RGB32 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
  const QImage rows = asInMemory ? image : image.convertToFormat(QImage::Format_RGB888);
  Output out{&device};
  return encode(rows, out) && !out.failed;
}

}  // namespace cellprint
