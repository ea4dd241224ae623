#pragma once

#include <QString>
#include <optional>

#include "app/exit_status.h"
#include "print_server/cups_job_state.h"

namespace cellprint {

// How a followed job ended for the program that started the print: Done
// when it was printed, ReportFailed when it was aborted or cancelled,
// JobNotFinished when it had not ended in time. The message says why.
struct JobOutcome {
  ExitStatus status = ExitStatus::Done;
  QString message;
};

// One answer judged: the outcome once the job has ended, none while it goes on.
std::optional<JobOutcome> endedJobOutcome(const QString& file, const CupsJobTicket& job, const CupsJobState& state);

// --wait: follows the job until it ends or the seconds pass, asking its destination
// again and again. A print server that stops answering ends the wait too.
JobOutcome waitForJob(const QString& file, const CupsJobTicket& job, int seconds);

}  // namespace cellprint
