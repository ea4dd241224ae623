#pragma once

#include "surface/canvas.h"

namespace cellprint {

enum class Orientation { Portrait, Landscape };

// The program-wide printer as the passes see it: its resolution and printable
// page in the current orientation, its canvas, and the job calls.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual int pixelsPerInchX() const = 0;
  virtual int pixelsPerInchY() const = 0;
  virtual int pageWidth() const = 0;   // device pixels
  virtual int pageHeight() const = 0;  // device pixels
  virtual Orientation orientation() const = 0;
  virtual void setOrientation(Orientation o) = 0;
};

}  // namespace cellprint
