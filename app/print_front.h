#pragma once

#include <QString>
#include <optional>

#include "app/print_outcome.h"
#include "passes/print_progress.h"
#include "print_server/cups_job_ticket.h"
#include "surface/report_error.h"

namespace cellprint {

// A front of the program as one print run sees it: the command line
// (standard output and error, JSON), the window (its status line and message
// boxes) or the print server's filter (the job's log). The run decides; the
// front only tells, each in its own words.
class PrintFront {
 public:
  virtual ~PrintFront() = default;
  // Told as each page begins; none when the front shows no progress.
  virtual PrintProgress* progress() { return nullptr; }
  // --verbose: where the pages go and how they are laid out there.
  virtual void describePrinter(const QString& text) = 0;
  // Something the printer could not do as asked, which the print goes on without.
  virtual void warn(const QString& text) = 0;
  // A job now exists on a print server.
  virtual void jobCreated(const CupsJobTicket&) {}
  // A failure as the front's own limits explain it better (the filter's
  // caps on pages and output); nothing keeps the failure's own words.
  virtual std::optional<QString> explain(const ReportError&) { return std::nullopt; }
  // The pages are all out: the filter hands its PDF on here. A failure's
  // words when that fails.
  virtual std::optional<QString> deliver() { return std::nullopt; }
  // The end of the print, told once.
  virtual void ended(const PrintOutcome& outcome) = 0;
};

}  // namespace cellprint
