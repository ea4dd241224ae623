#pragma once

#include <QString>
#include <optional>

#include "engine/interpreter_state.h"
#include "surface/text_measure.h"

namespace cellprint {

// How a framed text comes out cut by the inside of its cell.
struct TextCut {
  enum class Kind {
    TooWide,       // one line, wider than the inside (or pushed out of it by the alignment)
    TooHigh,       // one line, higher than the inside
    WordTooWide,   // wrapped: a word alone on its line is wider than the inside
    TooManyLines,  // wrapped: the lines reach below the inside
  };
  Kind kind = Kind::TooWide;
  int needed = 0;     // device pixels: the text's width or height
  int available = 0;  // device pixels: the inside's width or height
  int lines = 1;      // the wrapped lines
};

// A text wrapped to a width as the print wraps it.
struct WrappedText {
  int lines = 1;
  int widest = 0;  // device pixels: the widest line
};

WrappedText wrapText(TextMeasure& measure, const QString& text, int width);

// Measures for the fit of a text: exact widths and heights, and what can be
// had without measuring.
class FitMeasure : public TextMeasure {
 public:
  // A width the text surely does not exceed, so a text that fits by it need
  // not be measured.
  virtual int widthBound(const QString& text) = 0;
  virtual WrappedText wrapped(const QString& text, int width) { return wrapText(*this, text, width); }
};

// Whether the framed text of the cell in the state fits the cell's inside as
// the print places it (by the alignment mode, or wrapped), measured with the
// font the measure holds; nothing when it fits.
std::optional<TextCut> framedTextCut(const InterpreterState& s, FitMeasure& measure, const QString& text);

}  // namespace cellprint
