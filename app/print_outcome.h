#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "app/exit_status.h"
#include "print_server/cups_job_ticket.h"
#include "surface/messages.h"

namespace cellprint {

// Why a print sent no page.
enum class NothingSent {
  NoScript,       // no script was named
  NoBeginReport,  // the script has no BeginReport
  NoSuchPage,     // the page asked for is not in the report
  NoPages,        // the report made no page
};

// How one print ended, for every front alike: what happened, as a value;
// each front says it in its own way and the exit status follows from it.
struct PrintOutcome {
  enum class Kind {
    Printed,        // sent to the printer (and with --wait printed there)
    FallbackPdf,    // no printer was found: the pages went to the PDF beside the script
    NothingSent,    // no job was made; see nothingSent
    JobNotPrinted,  // --wait: the job was aborted or cancelled, or had not ended in time
    NoPrinter,      // printers but no default one: nothing is printed until one is named
    Failed,         // the script, a picture, the printer or the output failed
    Cancelled,      // the person waiting for the print cancelled it
    Stopped,        // a stop signal ended the print; the script stays
  };
  Kind kind = Kind::Printed;
  ExitStatus status = ExitStatus::Done;
  int pages = 0;            // pages sent, for Printed and FallbackPdf
  std::optional<int> page;  // the page printed alone
  NothingSent nothingSent = NothingSent::NoPages;
  // What failed (Failed, JobNotPrinted), in English, and the script line it
  // belongs to, if any.
  QString failure;
  Place place;
  QString fallbackPdf;                       // FallbackPdf: where the pages went
  QStringList printersHere;                  // NoPrinter: the printers to choose from
  std::optional<CupsJobTicket> followedJob;  // the job --wait followed
  std::optional<int> unansweredCancel;       // Stopped: a job whose cancel the print server did not answer
  int stopSignal = 0;                        // Stopped: the signal, 0 when the program stopped itself

  // The script was printed, on paper or to the PDF beside it.
  bool printed() const { return kind == Kind::Printed || kind == Kind::FallbackPdf; }
};

}  // namespace cellprint
