#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "qt/qt_canvas.h"
#include "surface/page_image.h"

namespace cellprint {

// A page image on a QImage, painted through the Qt canvas at screen resolution.
class QtPageImage final : public PageImage {
 public:
  QtPageImage(int width, int height, int screenDpi);
  ~QtPageImage() override;
  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }
  Canvas& canvas() override { return canvas_; }
  // The picture as drawn so far; painting stops once it is taken.
  const QImage& finishedImage();

 private:
  QImage image_;
  QPainter painter_;
  QtCanvas canvas_;
};

class QtPageImageMaker final : public PageImageMaker {
 public:
  explicit QtPageImageMaker(int screenDpi) : screenDpi_(screenDpi) {}
  PageImage& make(int width, int height) override;
  // The image made last, if any.
  QtPageImage* lastImage() { return image_.get(); }

 private:
  int screenDpi_;
  std::unique_ptr<QtPageImage> image_;
};

}  // namespace cellprint
