#pragma once

#include <QString>

namespace cellprint {

// Measures text in device pixels with the current font. Word wrapping needs
// nothing more of a canvas, so it is tested with fixed metrics.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual int textWidth(const QString& text) = 0;
  virtual int textHeight(const QString& text) = 0;
};

}  // namespace cellprint
