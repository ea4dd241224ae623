#pragma once

#include <memory>

#include "surface/canvas.h"

namespace cellprint {

// The image of one page that the preview draws into, at the screen's
// resolution: white when made, with its own canvas at the canvas defaults.
class PageImage {
 public:
  virtual ~PageImage() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual Canvas& canvas() = 0;
};

class PageImageMaker {
 public:
  virtual ~PageImageMaker() = default;
  // Throws ReportError when an image of this size cannot be made.
  virtual std::unique_ptr<PageImage> make(int width, int height) = 0;
};

}  // namespace cellprint
