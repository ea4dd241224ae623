#include "engine/word_wrap.h"

namespace cellprint {
namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' '); }

// Removes leading and trailing characters of codes 0 to 32.
QString trimControlAndBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 32) ++b;
  while (e > b && s[e - 1].unicode() <= 32) --e;
  return s.mid(b, e - b);
}

}  // namespace

std::vector<QString> wrapTextToWidth(TextMeasure& measure, const QString& text, int width) {
  std::vector<QString> lines;
  QString rest = text;
  for (;;) {
    qsizetype cut = 0;
    QString line;
    QString remainder;
    const qsizetype length = rest.size();
    for (qsizetype i = 1; i <= length; ++i) {
      if (i < length && !isBlank(rest[i - 1]) && isBlank(rest[i])) cut = i;
      // Until the first break point nothing can be cut, so nothing needs measuring.
      if (cut > 0 && measure.textWidth(rest.left(i)) > width) {
        line = rest.left(cut);
        remainder = trimControlAndBlanks(rest.mid(cut));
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

}  // namespace cellprint
