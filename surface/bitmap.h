#pragma once

#include <memory>

#include <QString>

namespace cellprint {

// A decoded picture, owned by one cell output. What it holds is the business
// of the surface that loaded it; the engine only passes it to the canvas.
class Bitmap {
 public:
  virtual ~Bitmap() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool transparent() const = 0;
};

}  // namespace cellprint
