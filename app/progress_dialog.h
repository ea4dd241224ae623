#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>

#include "passes/print_progress.h"

namespace cellprint {

// A print started from a button that runs longer than about a second shows
// a modal dialog with the page being printed and a cancel button. The print
// runs on the window's thread, so the dialog is kept alive between pages.
class ProgressDialogProgress final : public PrintProgress {
 public:
  static constexpr int kShowAfterMs = 1000;
  explicit ProgressDialogProgress(QWidget* parent, int showAfterMs = kShowAfterMs);
  bool pageBegun(int page) override;
  QProgressDialog& dialog() { return dialog_; }

 private:
  QProgressDialog dialog_;
  QElapsedTimer timer_;
  int showAfterMs_;
};

}  // namespace cellprint
