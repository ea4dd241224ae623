#include "qt/qt_page_image.h"

#include <cmath>

#include "surface/report_error.h"

namespace cellprint {
namespace {

// A page image larger than this on either side would be no preview a screen
// can show; it is refused instead of taking the machine's memory.
constexpr int kMaxSide = 20000;

}  // namespace

QtPageImage::QtPageImage(int width, int height, int screenDpi)
    : image_(width, height, QImage::Format_RGB32), canvas_(screenDpi) {
  image_.fill(Qt::white);
  const int dotsPerMeter = static_cast<int>(std::lround(screenDpi / 0.0254));
  image_.setDotsPerMeterX(dotsPerMeter);
  image_.setDotsPerMeterY(dotsPerMeter);
  painter_.begin(&image_);
  canvas_.attach(&painter_);
}

QtPageImage::~QtPageImage() {
  canvas_.attach(nullptr);
  if (painter_.isActive()) painter_.end();
}

const QImage& QtPageImage::finishedImage() {
  canvas_.attach(nullptr);
  if (painter_.isActive()) painter_.end();
  return image_;
}

PageImage& QtPageImageMaker::make(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    throw ReportError(QStringLiteral("A page image of %1 x %2 pixels cannot be made").arg(width).arg(height),
                      Failure::Output);
  }
  image_.reset();  // the old image goes before the new one is made
  image_ = std::make_unique<QtPageImage>(width, height, screenDpi_);
  return *image_;
}

}  // namespace cellprint
