#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

#include "app/exit_status.h"
#include "app/job.h"
#include "print_server/cups_printer.h"
#include "print_server/cups_queue_printer.h"
#include "qt/file_target.h"

namespace cellprint {

// The printer a run prints on, kept in its own kind: a CUPS queue or IPP
// printer, or a file target that is either what the job asked for or the PDF
// beside the script when the system has no printer.
class ChosenPrinter {
 public:
  explicit ChosenPrinter(std::unique_ptr<CupsPrinter> printer);
  // A fallback may name the printers there are when none of them is the
  // default: then nothing prints until one is chosen.
  explicit ChosenPrinter(std::unique_ptr<FileTargetPrinter> files, bool fallback = false,
                         QStringList printersWithoutDefault = {});

  Printer& printer();
  const Printer& printer() const;
  // The CUPS queue, for the printer dialog; none for files and IPP printers.
  CupsQueuePrinter* queue() { return dynamic_cast<CupsQueuePrinter*>(cups_.get()); }
  // The printer that takes CUPS jobs, to follow them; none for files.
  CupsPrinter* cupsPrinter() { return cups_.get(); }
  // No printer was named and the system has none: pages go to the PDF beside the script.
  bool fallback() const { return fallback_; }
  const QString& fallbackPdf() const;
  // No printer was named and the system has printers but no default one:
  // an unattended print is refused, naming them; counts and checks go on
  // for the page of the PDF.
  bool noDefault() const { return !printersWithoutDefault_.isEmpty(); }
  const QStringList& printersWithoutDefault() const { return printersWithoutDefault_; }
  // For a count, check or preview on the fallback: what pages are laid out for, and why.
  QString fallbackNote() const;
  // What the printer could not do as a print job's options asked, which the
  // print goes on without.
  const QStringList& notes() const { return notes_; }
  void setNotes(QStringList notes) { notes_ = std::move(notes); }
  // The queue picked in the print dialog takes the place of the fallback.
  void switchToQueue(std::unique_ptr<CupsPrinter> queue);
  // Before each print: jobs are titled with the script's file name, and the
  // fallback PDF is named after the script.
  void nameAfterScript(const ScriptSource& script);
  // Where the pages go and how they are laid out there: the destination,
  // paper, orientation, resolution and printable area, for --verbose.
  QString describe() const;

 private:
  std::unique_ptr<CupsPrinter> cups_;
  std::unique_ptr<FileTargetPrinter> files_;
  bool fallback_ = false;
  QStringList printersWithoutDefault_;
  QStringList notes_;
};

// Why the printer a job names cannot be used, and the exit status that says so.
struct PrinterRefusal {
  QString message;
  ExitStatus status;
};

// The printer the job asks for: its file target, its named queue or IPP
// printer, or the system's default destination with the PDF beside the
// script when there is none (no print server, no destination, or
// destinations none of which is the default: those are named).
// A named queue
// that the print system does not know is refused with BadCommandLine and the
// names of the queues there are; one that no print server answers for in
// time (or at all), or an IPP printer that does not answer, with
// ReportFailed, as is a default destination on a print server that does not
// answer; a paper or resolution a printer does not offer with BadCommandLine,
// unless the request keeps the printer's own (a print job's options). The
// job's queue of a print server's job is the one the server or its PPD file
// describes. The printer takes the job's orientation, when it names one.
std::variant<ChosenPrinter, PrinterRefusal> printerForJob(const Job& job);

}  // namespace cellprint
