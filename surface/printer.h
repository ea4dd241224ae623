#pragma once

#include "surface/canvas.h"

namespace cellprint {

enum class Orientation { Portrait, Landscape };

// Where a run's pages go, as the passes see it: a CUPS queue, a printer at
// its IPP address, or PDF or PNG files. It gives its resolution and
// printable page in the current orientation, the canvas the pages are drawn
// on, and the job calls, which throw ReportError when the device refuses.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual int pixelsPerInchX() const = 0;
  virtual int pixelsPerInchY() const = 0;
  virtual int pageWidth() const = 0;   // device pixels
  virtual int pageHeight() const = 0;  // device pixels
  virtual Orientation orientation() const = 0;
  virtual void setOrientation(Orientation o) = 0;

  // Exists before a job begins, so its font and pen can be read, and keeps
  // its settings from job to job.
  virtual Canvas& canvas() = 0;
  // Begins a job with its first page; refused while a job is open, with
  // kJobOpenMessage and Failure::ReportBegunAgain.
  virtual void beginDoc() = 0;
  // Ends the current page and begins the next one of the same job.
  virtual void newPage() = 0;
  // Ends the last page and the job; the pages go out.
  virtual void endDoc() = 0;
  // Drops an open job that a failure interrupted, so nothing half-made goes
  // out and the printer can begin the next job. Does nothing without a job.
  virtual void abortDoc() = 0;
  virtual bool jobOpen() const = 0;
};

}  // namespace cellprint
