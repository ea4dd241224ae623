#pragma once

#include <QStringList>

#include "app/exit_status.h"

namespace cellprint {

// cellprint as the print server's filter for report scripts: CUPS runs it
// with the job's number, user, title, copies and options, and the script's
// file (else the script on standard input). The report is laid out for the
// queue the job prints on, as a print with --printer QUEUE on the server lays
// it out, and the PDF goes to standard output for the queue's other filters.
// What the job log must show goes to standard error as CUPS reads it
// ("ERROR: report.txt:12: ..."). A script that fails ends its own job with
// status 1; the queue goes on with the next job.
ExitStatus runCupsFilter(int& argc, char** argv, const QStringList& arguments);

}  // namespace cellprint
