// Word wrapping with the real fonts: the lines must be exactly those of the
// rule that measures every prefix from the first break point on, however the
// wrapping saves itself the measuring. Random texts of kerned pairs, ligature
// letters, Cyrillic, digits, punctuation and control characters, in the
// fonts scripts use, at screen and printer resolutions.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <string>
#include <vector>

#include "engine/word_wrap.h"
#include "qt/qt_canvas.h"

namespace cellprint {
namespace {

// The rule as it reads: measure every prefix, cut at the last break point
// of the first one that is too wide, the rest trimmed of codes 0 to 32.
std::vector<QString> wrapByEveryPrefix(TextMeasure& measure, const QString& text, int width) {
  const auto trimmed = [](const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32) ++b;
    while (e > b && s[e - 1].unicode() <= 32) --e;
    return s.mid(b, e - b);
  };
  std::vector<QString> lines;
  QString rest = text;
  for (;;) {
    qsizetype cut = 0;
    QString line, remainder;
    for (qsizetype i = 1; i <= rest.size(); ++i) {
      if (i < rest.size() && rest[i - 1] != u' ' && rest[i] == u' ') cut = i;
      if (cut > 0 && measure.textWidth(rest.left(i)) > width) {
        line = rest.left(cut);
        remainder = trimmed(rest.mid(cut));
        break;
      }
    }
    if (line.isEmpty() || remainder.isEmpty()) {
      lines.push_back(rest);
      return lines;
    }
    lines.push_back(line);
    rest = remainder;
  }
}

QString randomText(QRandomGenerator& random) {
  static const char* const kWords[] = {
      "AVATAR",  "To",    "Yes,", "Wa.", "T.",  "LTA", "office",   "ff",     "fi",      "r.",        "y.",
      "P.A.",    "\"Y\"", "W",    "AV",  "Ty",  "Fo",  "1 234,50", "(Ltd.)", "—",       "«Ромашка»", "Счёт",
      "фактура", "ГУ",    "Тт",   "Уу",  "ИНН", "№",   "x\ty",     "a\x01b", "Ünïcödé", "ﬁ",
  };
  QString text;
  const int words = 1 + random.bounded(60);
  for (int w = 0; w < words; ++w) {
    if (w > 0) text += random.bounded(8) == 0 ? QStringLiteral("  ") : QStringLiteral(" ");
    text += QString::fromUtf8(kWords[random.bounded(static_cast<int>(std::size(kWords)))]);
  }
  if (random.bounded(6) == 0) text = QStringLiteral("  ") + text + QStringLiteral(" \t");
  return text;
}

TEST(WrapWithFonts, SameLinesAsMeasuringEveryPrefix) {
  QRandomGenerator random(20261215);
  int compared = 0;
  for (const int dpi : {96, 300, 600}) {
    QtCanvas canvas(dpi);
    for (const char* font : {"Arial", "Times New Roman", "Courier New", "DejaVu Sans", "DejaVu Serif"}) {
      canvas.setFontName(QString::fromLatin1(font));
      for (const int size : {6, 8, 10, 14, 28}) {
        canvas.setFontSize(size);
        for (const FontStyleSet style : {FontStyleSet{0}, FontStyleSet{kStyleBold | kStyleItalic}}) {
          canvas.setFontStyle(style);
          for (int round = 0; round < 12; ++round) {
            const QString text = randomText(random);
            const int full = canvas.textWidth(text);
            // Widths around the text's own, its words', and a few fixed ones.
            const int width = round % 3 == 0   ? random.bounded(full + 2)
                              : round % 3 == 1 ? full - 1 - random.bounded(3)
                                               : random.bounded(40 * dpi / 25 + 1);
            SCOPED_TRACE(QStringLiteral("%1 %2pt style %3 at %4 dpi, width %5: '%6'")
                             .arg(QString::fromLatin1(font))
                             .arg(size)
                             .arg(style)
                             .arg(dpi)
                             .arg(width)
                             .arg(text)
                             .toStdString());
            EXPECT_EQ(wrapTextToWidth(canvas, text, width), wrapByEveryPrefix(canvas, text, width));
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_EQ(compared, 3 * 5 * 5 * 2 * 12);
}

}  // namespace
}  // namespace cellprint
