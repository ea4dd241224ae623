#pragma once

#include <QString>

#include "app/output_limit.h"
#include "app/print_front.h"

namespace cellprint {

// The print server's caps on one job, from its settings file.
struct JobCaps {
  int maxPages = 0;
  int maxOutputMegabytes = 0;
  QString settingsPath;  // named in the messages, so an administrator finds the setting
};

// A print run's front in the print server's filter: everything is said in
// the job's log; the print ends at the first page past the cap on pages or
// once the PDF has grown past its own cap; the PDF, written to a file of the
// job's own, is handed on to CUPS on standard output once it is whole.
class JobLogFront final : public PrintFront {
 public:
  // name: the script as the job's messages name it.
  JobLogFront(QString name, JobCaps caps, BoundedOutput& output, int pdf);

  PrintProgress* progress() override { return &limits_; }
  void describePrinter(const QString& text) override;
  void warn(const QString& text) override;
  std::optional<QString> explain(const ReportError& error) override;
  std::optional<QString> deliver() override;
  void ended(const PrintOutcome& outcome) override;

  // The printer the pages are laid out for, named in the job's last line.
  void setPrinterName(const QString& name) { printerName_ = name; }

 private:
  // Ends the print once it begins a page past the cap, or once the PDF has
  // grown past its own.
  class Limits final : public PrintProgress {
   public:
    Limits(int maxPages, const BoundedOutput& output) : maxPages_(maxPages), output_(output) {}
    bool pageBegun(int page) override {
      pagesPassed = page > maxPages_;
      return !pagesPassed && !output_.passed();
    }
    bool pagesPassed = false;

   private:
    int maxPages_;
    const BoundedOutput& output_;
  };

  QString outputCapPassed() const;

  QString name_;
  JobCaps caps_;
  BoundedOutput& output_;
  int pdf_;
  Limits limits_;
  QString printerName_;
};

}  // namespace cellprint
