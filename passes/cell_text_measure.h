#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <utility>

#include "passes/text_fit.h"
#include "surface/canvas.h"

namespace cellprint {

// Text measured as the print measures it, with the answers kept: generated
// reports repeat their texts, and most texts are narrow enough for their
// cells by the sum of their letters' widths alone. What is kept is bounded.
class CellTextMeasure final : public FitMeasure {
 public:
  explicit CellTextMeasure(Canvas& canvas) : canvas_(canvas) {}

  // Measures in this font from now on; called before every other call.
  void useFont(const QString& name, int size, FontStyleSet style);

  int textWidth(const QString& text) override;
  // Every text of a font has the font's height.
  int textHeight(const QString& text) override;
  // The bound word wrapping uses: the letters' advances summed, with room
  // for kerning and rounding; INT_MAX for a text with letters whose widths
  // do not add up.
  int widthBound(const QString& text) override;
  WrappedText wrapped(const QString& text, int width) override;

 private:
  static constexpr char16_t kQuickLetters = 0x0590;  // every letter whose width adds up
  static constexpr qsizetype kMaxKept = 4096;
  static constexpr qsizetype kMaxFonts = 64;

  struct Font {
    QString name;
    int size = 0;
    FontStyleSet style = 0;
    int height = -1;
    std::array<int, kQuickLetters> advances{};
    QHash<QString, int> widths;
    QHash<std::pair<int, QString>, WrappedText> wraps;
  };

  // A letter's advance alone, below kQuickLetters.
  int advance(QChar c);

  Canvas& canvas_;
  QHash<QString, Font> fonts_;
  Font* font_ = nullptr;
};

}  // namespace cellprint
