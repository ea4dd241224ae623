#pragma once

#include <QString>
#include <optional>

#include "print_server/cups_job_ticket.h"

namespace cellprint {

// Where a job stands, as the print system answers for it.
struct CupsJobState {
  enum class Phase { Pending, Held, Processing, Stopped, Canceled, Aborted, Completed };
  Phase phase = Phase::Pending;
  QString reasons;         // job-state-reasons, comma separated ("printer-stopped")
  QString printerMessage;  // job-printer-state-message: what the printer said last
  // For a job that has not ended, why its printer stands still: its
  // printer-state-message or reasons when the printer is stopped ("paused").
  QString printerStopped;

  bool ended() const { return phase == Phase::Canceled || phase == Phase::Aborted || phase == Phase::Completed; }
  // Where it stands, in words: "it waits in the queue", "it is stopped", ...
  QString words() const;
  // Why it stands there, in words: the printer's own message, else a stopped
  // printer, else the reasons; empty when nothing is known.
  QString why() const;
  // How an ended job ended, after "job NAME": "was cancelled by a user",
  // "was aborted by the printer: paper jam in tray 2", "was printed".
  QString howItEnded() const;
};

// The answer to one question about a job: its state, or why there was none.
struct CupsJobAnswer {
  std::optional<CupsJobState> state;
  QString failure;  // set when the print system gave no state, in words
};

// Asks the job's destination where the job stands, within the limit on
// exchanges with a print server, and by notAfter when one is given.
CupsJobAnswer askJobState(const CupsJobTicket& job, std::optional<ServerExchange::TimePoint> notAfter = std::nullopt);

// Cancels the job on its destination, also after a stop request (withdrawing
// the job is what a stop asks for); within the limit. Whether the print
// system took the cancel.
bool cancelJob(const CupsJobTicket& job);

}  // namespace cellprint
