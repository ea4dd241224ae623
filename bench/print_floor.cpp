// The floor for printing speed: the same frames and texts that the benchmark
// script makes cellprint draw, drawn by a bare QPainter loop into the same PDF
// target (A4, 600 dpi, no margins), without any script.
//   print_floor script PAGES FILE   writes the benchmark's report script
//   print_floor pdf PAGES FILE      draws the same pages straight into a PDF
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One row: four framed cells 7 mm high; 42 rows fill a portrait A4 page at 600 dpi.
constexpr int kRowsPerPage = 42;
constexpr int kWidthsMm[4] = {20, 80, 40, 50};
constexpr int kHeightMm = 7;
constexpr int kDpi = 600;

std::string cellText(int row, int column) {
  switch (column) {
    case 0: return std::to_string(row + 1);
    case 1: return "Item " + std::to_string(row % 97) + ", article " + std::to_string(100000 + row);
    case 2: return std::to_string(row % 40 + 1);
    default: return std::to_string((row * 7919) % 100000) + ".50";
  }
}

int writeScript(int pages, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  std::fputs("BeginReport\r\nTextSizeGlobal 8\r\n", out);
  static const char* kAlign[4] = {"Center", "Left", "Right", "Right"};
  for (int row = 0; row < pages * kRowsPerPage; ++row) {
    for (int column = 0; column < 4; ++column) {
      std::fprintf(out, "BeginCell\r\nWidth %d\r\nHeight %d\r\nShowFrame\r\nAlign %s\r\nFramedText %s\r\n%sEndCell\r\n",
                   kWidthsMm[column], kHeightMm, kAlign[column], cellText(row, column).c_str(),
                   column == 3 ? "NextString\r\n" : "");
    }
  }
  std::fputs("EndReport\r\n", out);
  return std::fclose(out) == 0 ? 0 : 1;
}

int pixels(int mm) { return static_cast<int>(mm * kDpi / 25.4); }

int drawPdf(int pages, const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::WriteOnly)) return 1;
  QPdfWriter writer(&file);
  writer.setResolution(kDpi);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  QPainter painter(&writer);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(8 * kDpi / 72);
  painter.setFont(font);
  const int ascent = QFontMetrics(font).ascent();
  const int height = pixels(kHeightMm);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    for (int line = 0; line < kRowsPerPage; ++line) {
      const int row = page * kRowsPerPage + line;
      int x = 0;
      for (int column = 0; column < 4; ++column) {
        const int width = pixels(kWidthsMm[column]);
        const QRect cell(x, line * height, width, height);
        // The frame as four one-pixel lines around a white inside: the
        // cheapest way Qt has to put these pixels on the page.
        const int y = line * height;
        painter.fillRect(QRect(x, y, width + 1, 1), Qt::black);
        painter.fillRect(QRect(x, y + height, width + 1, 1), Qt::black);
        painter.fillRect(QRect(x, y, 1, height + 1), Qt::black);
        painter.fillRect(QRect(x + width, y, 1, height + 1), Qt::black);
        painter.fillRect(QRect(x + 1, y + 1, width - 1, height - 1), Qt::white);
        painter.setClipRect(cell.adjusted(2, 2, -1, -1));
        painter.drawText(QPoint(x + 2, y + 2 + ascent), QString::fromStdString(cellText(row, column)));
        painter.setClipping(false);
        x += width;
      }
    }
  }
  return painter.end() ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: print_floor script|pdf PAGES FILE\n");
    return 2;
  }
  const std::string mode = argv[1];
  const int pages = std::atoi(argv[2]);
  if (mode == "script") return writeScript(pages, argv[3]);
  QGuiApplication application(argc, argv);
  return drawPdf(pages, argv[3]);
}
