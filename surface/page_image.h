#pragma once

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

// Makes the page images of previews and keeps the last one, so that whoever
// shows it can take it in its own kind.
class PageImageMaker {
 public:
  virtual ~PageImageMaker() = default;
  // A new page image, which replaces the one made before. Throws
  // ReportError when an image of this size cannot be made.
  virtual PageImage& make(int width, int height) = 0;
};

}  // namespace cellprint
