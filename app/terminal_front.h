#pragma once

#include <memory>

#include "app/print_front.h"

namespace cellprint {

// A print run's front without a window: the job's name on standard output
// as soon as the job exists, so a calling program can follow it itself;
// notes, warnings and the outcome on standard error; in a terminal, the page
// being printed on one line of standard error that is rewritten as the print
// goes on.
class TerminalFront final : public PrintFront {
 public:
  TerminalFront();
  ~TerminalFront() override;

  PrintProgress* progress() override;
  void describePrinter(const QString& text) override;
  void warn(const QString& text) override;
  void jobCreated(const CupsJobTicket& job) override;
  void ended(const PrintOutcome& outcome) override;

  // The script the outcome names.
  void setScript(const QString& path) { script_ = path; }

 private:
  class Progress;
  void endProgressLine();

  std::unique_ptr<Progress> progress_;
  QString script_;
};

}  // namespace cellprint
