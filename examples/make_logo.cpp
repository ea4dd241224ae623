// Draws the example invoice's logo, a daisy, and writes it as a 24-bit BMP:
//   make_logo examples/logo.bmp
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_logo FILE.bmp\n");
    return 2;
  }
  // Qt needs the application object before text can be drawn with a font.
  QGuiApplication application(argc, argv);
  QImage logo(320, 192, QImage::Format_RGB888);
  logo.fill(QColor(34, 110, 60));
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(96, 96);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  for (int petal = 0; petal < 12; ++petal) {
    // Each petal starts again from the unturned page, so the angles do not add up. Moving to the
    // centre first makes the turn go round it; the petal spans 14 to 78 pixels out, and the disc
    // of radius 24 covers its inner end.
    painter.save();
    painter.translate(centre);
    painter.rotate(petal * 30.0);
    painter.drawEllipse(QRectF(-13, -78, 26, 64));
    painter.restore();
  }
  painter.setBrush(QColor(250, 200, 30));
  painter.drawEllipse(centre, 24, 24);
  painter.setPen(Qt::white);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(64);
  font.setBold(true);
  painter.setFont(font);
  // The box starts at x 180, clear of the petals, which end at 174, and its middle is at y 96,
  // level with the daisy's.
  painter.drawText(QRectF(180, 40, 140, 112), Qt::AlignCenter, QStringLiteral("РМ"));
  painter.end();
  return logo.save(QString::fromLocal8Bit(argv[1]), "BMP") ? 0 : 1;
}
