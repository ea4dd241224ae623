#pragma once

#include <QString>
#include <memory>
#include <variant>

#include "app/exit_status.h"
#include "app/job.h"
#include "qt/file_target.h"
#include "qt/qt_printer.h"

namespace cellprint {

// The printer a run prints on, kept in its own kind: a CUPS destination, or
// a file target that is either what the job asked for or the PDF beside the
// script when the system has no printer.
class PrinterChoice {
 public:
  explicit PrinterChoice(std::unique_ptr<QtPrinter> queue);
  explicit PrinterChoice(std::unique_ptr<FileTargetPrinter> files, bool fallback = false);

  Printer& printer();
  const Printer& printer() const;
  // The CUPS destination, for the printer dialog; none for files.
  QtPrinter* queue() { return queue_.get(); }
  // No printer was named and the system has none: pages go to the PDF beside the script.
  bool fallback() const { return fallback_; }
  const QString& fallbackPdf() const;
  // Before each print: the fallback PDF is named after the script printed.
  void aimAt(const ScriptSource& script);
  // Where the pages go and how they are laid out there: the destination,
  // paper, orientation, resolution and printable area, for --verbose.
  QString describe() const;

 private:
  std::unique_ptr<QtPrinter> queue_;
  std::unique_ptr<FileTargetPrinter> files_;
  bool fallback_ = false;
};

// Why the printer a job names cannot be used, and the exit status that says so.
struct PrinterRefusal {
  QString message;
  ExitStatus status;
};

// The printer the job asks for: its file target, its named queue, or the
// system's default destination with the PDF beside the script when there is
// none. A named queue that the print system does not know is refused with
// BadCommandLine, one that no print server answers for with ReportFailed;
// so is a paper or resolution a printer does not offer.
std::variant<PrinterChoice, PrinterRefusal> choosePrinter(const Job& job);

}  // namespace cellprint
