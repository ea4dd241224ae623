#pragma once

#include <memory>

#include <QString>

#include "surface/bitmap.h"

namespace cellprint {

// Where a message belongs: a script and a line number from 1, or nowhere.
struct Place {
  QString file;
  long line = 0;
  bool empty() const { return file.isEmpty(); }
};

// "FILE:LINE: text", or the text alone without a place.
inline QString placedText(const QString& text, const Place& place) {
  if (place.empty()) return text;
  return QStringLiteral("%1:%2: %3").arg(place.file).arg(place.line).arg(text);
}

// What a pass needs of the world besides its canvas and printer: the file
// test, bitmap loading and the messages shown to the user.
class PassEnvironment {
 public:
  virtual ~PassEnvironment() = default;
  // True when the path names an existing file that is not a directory.
  virtual bool fileExists(const QString& path) = 0;
  // Loads a Windows bitmap; throws ReportError on a file that cannot be opened
  // or is not a valid bitmap.
  virtual std::unique_ptr<Bitmap> loadBitmap(const QString& path, bool transparent) = 0;
  // A message the user must see; the walk goes on afterwards.
  virtual void showMessage(const QString& text, const Place& place) = 0;
};

}  // namespace cellprint
