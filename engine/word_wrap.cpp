#include "engine/word_wrap.h"

#include <array>
#include <cstdint>

namespace cellprint {
namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' '); }
bool isControlOrBlank(QChar c) { return c.unicode() <= 32; }

// Below the first letter whose width does not add up.
constexpr char16_t kAddingLetters = 0x0590;

// The widths of single letters, each measured once.
class LetterWidths {
 public:
  explicit LetterWidths(TextMeasure& measure) : measure_(measure) { widths_.fill(-1); }
  int of(QChar c) {
    int& width = widths_[c.unicode()];
    if (width < 0) width = measure_.textWidth(QString(c));
    return width;
  }

 private:
  TextMeasure& measure_;
  std::array<int, kAddingLetters> widths_;
};

}  // namespace

// The rule measures each prefix of a line from the first break point on and
// cuts at the first one that is too wide. A prefix whose letters surely fit
// need not be measured, so a line is measured only near its end: the work
// grows with the text's length, not its square, however wide the cell.
std::vector<QString> wrapTextToWidth(TextMeasure& measure, const QString& text, int width, std::int64_t maxLines) {
  std::vector<QString> lines;
  LetterWidths letters(measure);
  // The line being cut is text[start, end).
  qsizetype start = 0;
  qsizetype end = text.size();
  for (;;) {
    const qsizetype length = end - start;
    qsizetype cut = 0;
    bool tooWide = false;
    std::int64_t letterSum = 0;
    bool adding = true;  // every letter so far is one whose width adds up
    for (qsizetype i = 1; i <= length; ++i) {
      const QChar last = text[start + i - 1];
      if (adding) {
        adding = lettersAddUp(last);
        if (adding) letterSum += letters.of(last);
      }
      if (i < length && !isBlank(last) && isBlank(text[start + i])) cut = i;
      // Until the first break point nothing can be cut, so nothing needs measuring.
      if (cut == 0 || (adding && surelyNotWider(letterSum, i) <= width)) continue;
      if (measure.textWidth(text.mid(start, i)) > width) {
        tooWide = true;
        break;
      }
    }
    // The rest after the cut, without the characters of codes 0 to 32 at its ends.
    qsizetype next = start + cut;
    qsizetype nextEnd = end;
    while (next < nextEnd && isControlOrBlank(text[next])) ++next;
    while (nextEnd > next && isControlOrBlank(text[nextEnd - 1])) --nextEnd;
    if (!tooWide || next == nextEnd) {
      lines.push_back(text.mid(start, length));
      return lines;
    }
    lines.push_back(text.mid(start, cut));
    if (static_cast<std::int64_t>(lines.size()) >= maxLines) return lines;
    start = next;
    end = nextEnd;
  }
}

}  // namespace cellprint
