#pragma once

#include "surface/report_error.h"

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

inline void reportPage(PrintProgress* progress, int page) {
  if (progress != nullptr && !progress->pageBegun(page)) throw PrintCancelled();
}

}  // namespace cellprint
