#pragma once

#include "surface/report_error.h"
#include "surface/stop_request.h"

namespace cellprint {

// Told as each printed page begins, so a long print can show how far it got
// and be cancelled.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  // False cancels the print: the open job is aborted and nothing of it goes out.
  virtual bool pageBegun(int page) = 0;
};

// The print was cancelled by the person waiting for it.
class PrintCancelled : public ReportError {
 public:
  PrintCancelled() : ReportError(QStringLiteral("Печать отменена")) {}
};

// The print was stopped from outside (a signal, the window closed): the
// open job is aborted like a cancelled one.
class PrintStopped : public PrintCancelled {
 public:
  PrintStopped() = default;
};

// Throws once the run has been asked to stop, so the pass unwinds through
// the abort of its open job.
inline void stopIfRequested() {
  if (stopRequested()) throw PrintStopped();
}

inline void reportPage(PrintProgress* progress, int page) {
  stopIfRequested();
  if (progress != nullptr && !progress->pageBegun(page)) throw PrintCancelled();
  stopIfRequested();
}

}  // namespace cellprint
