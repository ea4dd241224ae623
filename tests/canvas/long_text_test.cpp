// Lines far longer than any page are measured and drawn in pieces: the
// pixels where they show, and their widths, are those of the whole line.
#include "qt/long_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "qt/qt_canvas.h"

namespace cellprint {
namespace {

QString longLine(int words) {
  QString line;
  const QStringList vocabulary = {QStringLiteral("Счёт"), QStringLiteral("invoice"), QStringLiteral("AVATAR"),
                                  QStringLiteral("Tw."),  QStringLiteral("fi-ffl"),  QStringLiteral("ÿ̈x")};
  for (int i = 0; i < words; ++i) line += vocabulary[i % vocabulary.size()] + QLatin1Char(' ');
  return line;
}

struct Page {
  QImage image{900, 120, QImage::Format_RGB32};
  QPainter painter;
  QtCanvas canvas{150};
  Page() {
    image.fill(Qt::white);
    painter.begin(&image);
    canvas.attach(&painter);
    canvas.setFontName(QStringLiteral("Arial"));
    canvas.setFontSize(11);
  }
  QImage done() {
    canvas.attach(nullptr);
    painter.end();
    return image;
  }
};

// The same line drawn by Qt whole, at the same place, on a page of its own.
QImage drawnWhole(const QString& text, int x, int y, const QRect& clip) {
  Page page;
  page.painter.fillRect(QRect(x, y, page.canvas.textWidth(text), page.canvas.textHeight(text)), Qt::white);
  page.painter.setFont(page.canvas.qtFont());
  page.painter.setPen(Qt::black);
  if (!clip.isNull()) page.painter.setClipRect(clip);
  page.painter.drawText(QPoint(x, y + QFontMetrics(page.canvas.qtFont()).ascent()), text);
  return page.done();
}

TEST(LongText, WidthIsTheWholeLinesWidth) {
  Page page;
  const QString line = longLine(3000);
  ASSERT_GT(line.size(), kLongTextLength);
  const QFontMetricsF metrics(page.canvas.qtFont());
  EXPECT_EQ(page.canvas.textWidth(line), QFontMetrics(page.canvas.qtFont()).horizontalAdvance(line));
  // Measured only as far as asked, the sum stops soon after.
  EXPECT_LT(longTextWidth(metrics, line, 100), metrics.horizontalAdvance(line) / 10);
}

// Plain text from the left edge and from far left of it, framed text placed
// to the right (the line's end shows) and clipped to a cell: the page's
// pixels are those of the whole line.
TEST(LongText, ShowsTheSamePixelsAsTheWholeLine) {
  const QString line = longLine(3000);
  struct Case {
    const char* name;
    int x;
    QRect clip;  // null: plain text
  };
  Page probe;
  const int width = probe.canvas.textWidth(line);
  const Case cases[] = {
      {"plain from the left", 20, {}},
      {"plain from far left", -width / 2, {}},
      {"framed, right-aligned", 700 - width, QRect(100, 0, 600, 120)},
      {"framed in a cell", 300, QRect(300, 10, 200, 60)},
  };
  for (const Case& c : cases) {
    Page page;
    if (c.clip.isNull()) {
      page.canvas.textOut(c.x, 30, line);
    } else {
      page.canvas.textRect(Rect{c.clip.left(), c.clip.top(), c.clip.right() + 1, c.clip.bottom() + 1}, c.x, 30, line);
    }
    EXPECT_TRUE(page.done() == drawnWhole(line, c.x, 30, c.clip)) << c.name;
  }
}

// However narrow its glyphs, a line keeps no more characters than its room holds.
TEST(LongText, PiecesAreBoundedByTheirRoom) {
  Page page;
  const QFontMetricsF metrics(page.canvas.qtFont());
  const QString marks(200000, QChar(0x0301));  // combining accents: no advance
  qsizetype kept = 0;
  for (const TextPiece& piece : visiblePieces(metrics, 0, marks, 0, 99)) kept += piece.text.size();
  EXPECT_LE(kept, 100 * 4 + kLongTextLength + 1024);
  const QString words = longLine(20000);
  const std::vector<TextPiece> pieces = visiblePieces(metrics, -5000, words, 0, 99);
  ASSERT_FALSE(pieces.empty());
  EXPECT_LE(pieces.front().x, 0);
  EXPECT_GE(pieces.back().x + metrics.horizontalAdvance(pieces.back().text), 99);
  EXPECT_LT(pieces.size(), 4u);
}

}  // namespace
}  // namespace cellprint
