#pragma once

#include <QString>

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

}  // namespace cellprint
