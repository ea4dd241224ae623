#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/print_front.h"

namespace cellprint {

// What the window lends a print run: its status line, its message boxes and
// the follower of the last job sent.
struct WindowOutlets {
  std::function<void(const QString&)> showStatus;
  std::function<void(const QString&)> showMessage;
  std::function<void(const CupsJobTicket&)> followJob;
};

// A print run's front in the window: the progress dialog, the outcome in the
// status line, and in a message box whatever the person must act on (a print
// that sent nothing, the PDF beside the script, a failure, a job that did
// not print). A job sent is followed in the status line; one that --wait
// followed shows where it stood at the end. --verbose and a stop by a signal
// are said on standard error, as without a window.
class WindowFront final : public PrintFront {
 public:
  WindowFront(WindowOutlets outlets, PrintProgress* progress, QString script)
      : outlets_(std::move(outlets)), progress_(progress), script_(std::move(script)) {}

  PrintProgress* progress() override { return progress_; }
  void describePrinter(const QString& text) override;
  void warn(const QString& text) override;
  void jobCreated(const CupsJobTicket& job) override { created_ = job; }
  void ended(const PrintOutcome& outcome) override;

 private:
  WindowOutlets outlets_;
  PrintProgress* progress_;
  QString script_;
  std::optional<CupsJobTicket> created_;
};

}  // namespace cellprint
