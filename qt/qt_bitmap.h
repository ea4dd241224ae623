#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "surface/bitmap.h"

namespace cellprint {

// A picture decoded by Qt's BMP reader.
class QtBitmap final : public Bitmap {
 public:
  QtBitmap(QImage image, bool transparent, bool monochrome = false)
      : image_(std::move(image)), transparent_(transparent), monochrome_(monochrome) {}
  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }
  bool transparent() const override { return transparent_; }
  const QImage& image() const { return image_; }
  // A two-colour picture drawn in the font colour (index 0) and the brush colour (index 1).
  bool monochrome() const { return monochrome_; }

 private:
  QImage image_;
  bool transparent_;
  bool monochrome_;
};

// Loads a Windows bitmap file with the format forced to BMP. Throws
// ReportError "Cannot open file NAME" or "Bitmap image is not valid".
std::unique_ptr<QtBitmap> loadQtBitmap(const QString& path, bool transparent);

// Decodes the picture already open as `fd` (which stays the caller's), so
// that what was checked when it was opened is what is drawn. `name` is the
// one its messages give it: "Bitmap image is not valid: NAME (...)", the
// only refusal.
std::unique_ptr<QtBitmap> loadQtBitmapFrom(int fd, const QString& name, bool transparent);

// The loader the passes see, for pictures drawn with the Qt canvas.
class QtBitmapLoader final : public BitmapLoader {
 public:
  std::unique_ptr<Bitmap> loadBitmap(const QString& path, bool transparent) override {
    return loadQtBitmap(path, transparent);
  }
};

}  // namespace cellprint
