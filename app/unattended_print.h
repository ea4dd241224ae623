#pragma once

#include <QString>
#include <optional>

#include "app/exit_status.h"
#include "app/job.h"
#include "app/printer_choice.h"
#include "passes/print_all_pass.h"
#include "qt/cups_job_state.h"

namespace cellprint {

// How a print that a calling program asked for with -p ended, for the
// process and for the script: the one ending of such a print, with a window
// and without.
struct PrintEnding {
  enum class Kind {
    Printed,        // sent (and with --wait printed); -d has deleted the script
    NothingSent,    // the report made no job: no BeginReport, no such page, no page
    FallbackPdf,    // no printer was found: the pages went to the PDF beside the script
    JobNotPrinted,  // --wait: the job was aborted or cancelled, or had not ended in time
  };
  Kind kind = Kind::Printed;
  ExitStatus status = ExitStatus::Done;
  // Why it did not end well, as standard error says it; empty when printed.
  QString message;
  // The job --wait followed, so the window can show where it stands.
  std::optional<CupsJobTicket> followedJob;

  // The script was printed, on paper or to the PDF beside it: start-up is over.
  bool printed() const { return kind == Kind::Printed || kind == Kind::FallbackPdf; }
};

// Judges a print that has run: a print that sent nothing fails; pages that
// went to the PDF beside the script keep the script, whatever -d says; with
// --wait the job sent to a printer is followed to its end, and one that did
// not print keeps the script; only then does -d delete the script.
PrintEnding endUnattendedPrint(const Job& job, PrinterChoice& choice, const PrintResult& result);

}  // namespace cellprint
