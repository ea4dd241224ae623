#pragma once

#include <memory>

#include "surface/page_image.h"
#include "tests/unit/support/recording_canvas.h"

namespace cellprint::test_support {

// A page image that is only its size and a recording canvas.
class RecordingPageImage final : public PageImage {
 public:
  RecordingPageImage(int width, int height) : width_(width), height_(height) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  Canvas& canvas() override { return recording; }
  RecordingCanvas recording;

 private:
  int width_, height_;
};

// Makes recording page images, counts them and keeps the last one.
class RecordingImageMaker final : public PageImageMaker {
 public:
  PageImage& make(int width, int height) override {
    ++made;
    last = std::make_unique<RecordingPageImage>(width, height);
    return *last;
  }
  int made = 0;
  std::unique_ptr<RecordingPageImage> last;
};

}  // namespace cellprint::test_support
