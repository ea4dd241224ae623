#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <optional>

#include "passes/print_progress.h"

class QProgressBar;

namespace cellprint {

// What the dialog knows of a print before it begins.
struct ProgressPlan {
  // The report's pages as the window last counted them; none when unknown.
  std::optional<int> pageCount;
  // The one page a one-page print prints; the walk passes the pages before it.
  std::optional<int> onlyPage;
};

// A print started from a button that runs longer than about a second shows
// a modal dialog with the page being printed, how far the print is when the
// page count is known, and a cancel button. The print runs on the window's
// thread, so the dialog is kept alive between pages.
class PrintProgressDialog final : public PrintProgress {
 public:
  static constexpr int kShowAfterMs = 1000;
  explicit PrintProgressDialog(QWidget* parent, ProgressPlan plan = {}, int showAfterMs = kShowAfterMs);
  bool pageBegun(int page) override;
  // Cancels the print as the dialog's button does: the next page ends it.
  void cancel() { dialog_.cancel(); }
  QProgressDialog& dialog() { return dialog_; }

 private:
  void describe(int page);

  QProgressDialog dialog_;
  QProgressBar* bar_;
  ProgressPlan plan_;
  QElapsedTimer timer_;
  int showAfterMs_;
};

}  // namespace cellprint
