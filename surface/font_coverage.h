#pragma once

#include <QString>
#include <optional>

namespace cellprint {

// What the system's fonts make of a script's font names and texts, for the
// warnings of a check before printing.
class FontCoverage {
 public:
  virtual ~FontCoverage() = default;
  // The face text in this family is really drawn with, when the family is
  // not installed and that face is not a metric-compatible twin of it (a face
  // made with the same advance widths, as Liberation Sans is of Arial); none
  // when the family is installed or answered by such a twin. An empty name
  // names no installed family: its answer is the face drawn for it.
  virtual std::optional<QString> unlikeSubstitute(const QString& family) = 0;
  // The characters of the text that no installed font can draw, each once,
  // in the order they first appear; empty when every character can be drawn.
  // Characters printed as nothing on purpose (tab, line breaks, spaces,
  // invisible format characters) count as drawn; other control characters
  // and broken surrogates do not.
  virtual QString undrawable(const QString& text) = 0;
};

}  // namespace cellprint
