#pragma once

#include <QString>
#include <optional>

#include "app/exit_status.h"

namespace cellprint {

// SIGTERM, SIGINT and SIGHUP (a caller's timeout, Ctrl+C, a closed terminal
// or session) ask a print to stop: the job is cancelled, temporary files go
// and the script stays. Installed only by runs that print, which look at the
// request between pages and in every exchange with a print server; the
// others keep the default action, which ends them at once.
void catchStopSignals();

// "SIGTERM" and the like, for the message that says why a run stopped.
QString signalName(int signal);

// What a run stopped by a signal tells its caller: 128 + the signal's
// number, as a shell reports a process that the signal ended.
ExitStatus stoppedBy(int signal);

// The message for a print that a stop request ended, naming the script that
// stays, and the job whose cancel the print server did not answer, if any.
QString stoppedMessage(const QString& scriptPath, int signal, std::optional<int> unansweredJob = std::nullopt);

}  // namespace cellprint
