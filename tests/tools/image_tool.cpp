// A small helper for the end-to-end tests: reads pixels of rendered pages and
// makes bitmap fixtures.
//   image_tool pixel FILE X Y         prints "R G B" of one pixel
//   image_tool size FILE              prints "WIDTH HEIGHT"
//   image_tool bbox FILE              prints "LEFT TOP RIGHT BOTTOM" of the non-white pixels (inclusive)
//   image_tool bmp FILE W H RRGGBB    writes a solid 24-bit BMP
//   image_tool noise FILE W H         writes a 24-bit BMP of random pixels (it does not compress)
//   image_tool mono FILE W H          writes a 1-bit black and white BMP: the left
//                                     half black (colour 0), the right half white (colour 1)
//   image_tool differ FILE OTHER      prints how many pixels differ where the two images overlap
//   image_tool count FILE RRGGBB      prints how many pixels are that colour, give or take 24 a channel
//   image_tool darkest FILE X,Y...    prints, a line each, the darkest grey (0-255) of the 3 x 3
//                                     pixels around each point (those on the image)
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

int fail(const char* message) {
  std::fprintf(stderr, "image_tool: %s\n", message);
  return 2;
}

int saveBmp(const QImage& image, const char* path) {
  return image.save(QString::fromLocal8Bit(path), "BMP") ? 0 : fail("cannot write the bitmap");
}

QImage load(const char* path) {
  QImageReader::setAllocationLimit(0);  // whole pages at 600 dpi are larger than Qt's default limit
  QImage image(QString::fromLocal8Bit(path));
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) return fail("usage: image_tool pixel|size|bbox|bmp|noise|mono|differ|count|darkest FILE ...");
  const QByteArray command = argv[1];
  if (command == "bmp" && argc == 6) {
    QImage image(std::atoi(argv[3]), std::atoi(argv[4]), QImage::Format_RGB888);
    image.fill(QColor(QLatin1Char('#') + QString::fromLatin1(argv[5])));
    return saveBmp(image, argv[2]);
  }
  if (command == "mono" && argc == 5) {
    QImage image(std::atoi(argv[3]), std::atoi(argv[4]), QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, x < image.width() / 2 ? 0 : 1);
    return saveBmp(image, argv[2]);
  }
  if (command == "noise" && argc == 5) {
    QImage image(std::atoi(argv[3]), std::atoi(argv[4]), QImage::Format_RGB888);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y) {
      uchar* line = image.scanLine(y);
      for (qsizetype i = 0; i < image.bytesPerLine(); ++i) line[i] = static_cast<uchar>(random());
    }
    return image.save(QString::fromLocal8Bit(argv[2]), "BMP") ? 0 : fail("cannot write the bitmap");
  }
  const QImage image = load(argv[2]);
  if (image.isNull()) return fail("cannot read the image");
  if (command == "size") {
    std::printf("%d %d\n", image.width(), image.height());
  } else if (command == "pixel" && argc == 5) {
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    if (!image.valid(x, y)) return fail("the pixel lies outside the image");
    const QRgb p = image.pixel(x, y);
    std::printf("%d %d %d\n", qRed(p), qGreen(p), qBlue(p));
  } else if (command == "bbox") {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        if ((line[x] & 0xFFFFFF) == 0xFFFFFF) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    std::printf("%d %d %d %d\n", left, top, right, bottom);
  } else if (command == "differ" && argc == 4) {
    const QImage other = load(argv[3]);
    if (other.isNull()) return fail("cannot read the other image");
    long differing = 0;
    for (int y = 0; y < std::min(image.height(), other.height()); ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(y));
      for (int x = 0; x < std::min(image.width(), other.width()); ++x)
        differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
    }
    std::printf("%ld\n", differing);
  } else if (command == "count" && argc == 4) {
    const QColor colour(QLatin1Char('#') + QString::fromLatin1(argv[3]));
    if (!colour.isValid()) return fail("the colour is not RRGGBB");
    const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
    long count = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        count += near(qRed(line[x]), colour.red()) && near(qGreen(line[x]), colour.green()) &&
                 near(qBlue(line[x]), colour.blue());
      }
    }
    std::printf("%ld\n", count);
  } else if (command == "darkest" && argc >= 4) {
    for (int i = 3; i < argc; ++i) {
      int x = 0, y = 0;
      if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2) return fail("a point is not X,Y");
      int darkest = 256;  // none of the 3 x 3 pixels on the image
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (image.valid(x + dx, y + dy)) darkest = std::min(darkest, qGray(image.pixel(x + dx, y + dy)));
      std::printf("%d\n", darkest);
    }
  } else {
    return fail("unknown command");
  }
  return 0;
}
