// Draws the small pictures of the gallery's pictures.txt and writes them as
// BMP files into a folder:
//   make_gallery_pictures examples/gallery
// sun.bmp    40 x 40, 24 bits a pixel: a sun on white, so that "Transparent"
//            (which leaves out the colour of the bottom-left pixel) shows the
//            cell's brush colour around it.
// tick.bmp   24 x 24, 1 bit a pixel: a tick. cellprint draws colour 0 of a
//            monochrome picture in the cell's font colour, colour 1 in its
//            brush colour.
// tiles.bmp  8 x 8, 4 bits a pixel with a palette: diagonal stripes of four
//            colours, whose pixels show as blocks when the picture is stretched.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstring>

namespace {

QImage sun() {
  QImage image(40, 40, QImage::Format_RGB888);
  image.fill(Qt::white);
  // Drawn without antialiasing: a pixel is white or no white at all, so
  // "Transparent" leaves no pale fringe around the sun.
  QPainter painter(&image);
  painter.translate(20, 20);
  painter.setPen(QPen(QColor(230, 120, 0), 3, Qt::SolidLine, Qt::RoundCap));
  for (int ray = 0; ray < 8; ++ray) {
    painter.drawLine(QPointF(0, -12), QPointF(0, -18));
    painter.rotate(45);
  }
  painter.setPen(QPen(QColor(230, 120, 0), 2));
  painter.setBrush(QColor(255, 210, 0));
  painter.drawEllipse(QPointF(0, 0), 9, 9);
  painter.end();
  return image;
}

QImage tick() {
  QImage image(24, 24, QImage::Format_Mono);
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  image.fill(1);
  // Qt writes each row's padding bytes as they are in memory: zero them, so
  // that the file is the same every time.
  for (int y = 0; y < image.height(); ++y) {
    uchar* row = image.scanLine(y);
    std::memset(row + (image.width() + 7) / 8, 0, image.bytesPerLine() - (image.width() + 7) / 8);
  }
  // Colour 0 where the tick is: two strokes 3 pixels thick.
  auto dot = [&image](int x, int y) {
    for (int dy = 0; dy < 3; ++dy) {
      if (y + dy < 24) image.setPixel(x, y + dy, 0);
    }
  };
  for (int x = 3; x <= 9; ++x) dot(x, 8 + x);     // down from 3, 11 to 9, 17
  for (int x = 10; x <= 20; ++x) dot(x, 26 - x);  // up from 10, 16 to 20, 6
  return image;
}

QImage tiles() {
  QImage image(8, 8, QImage::Format_Indexed8);
  image.setColorTable({qRgb(200, 30, 30), qRgb(30, 140, 60), qRgb(30, 60, 200), qRgb(240, 200, 0)});
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, (x + y) % 4);
  }
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_gallery_pictures FOLDER\n");
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const bool saved = sun().save(folder.filePath(QStringLiteral("sun.bmp")), "BMP") &&
                     tick().save(folder.filePath(QStringLiteral("tick.bmp")), "BMP") &&
                     tiles().save(folder.filePath(QStringLiteral("tiles.bmp")), "BMP");
  return saved ? 0 : 1;
}
