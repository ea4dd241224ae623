#pragma once

#include <QString>
#include <memory>

namespace cellprint {

// A decoded picture, owned by one cell output. What it holds is the business
// of the loader that made it; the engine only passes it to the canvas.
class Bitmap {
 public:
  virtual ~Bitmap() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool transparent() const = 0;
};

// Turns a picture file named by a script into a Bitmap for the canvas.
class BitmapLoader {
 public:
  virtual ~BitmapLoader() = default;
  // Loads a Windows bitmap; throws ReportError on a file that cannot be
  // opened or is not a valid bitmap.
  virtual std::unique_ptr<Bitmap> loadBitmap(const QString& path, bool transparent) = 0;
};

}  // namespace cellprint
