#pragma once

#include <QString>

#include "app/exit_status.h"
#include "app/job.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// The runs that read a script and print nothing: --check and --count. With
// --json each writes exactly one JSON object on standard output, whatever
// happens, and the exit status says the rest:
//   --count  {"file": FILE, "pages": N}
//   --check  {"file": FILE, "pages": N, "errors": E, "warnings": W, "findings": [...], "notListed": K}
//            a finding is {"line": L, "severity": S, "code": C, "message": M}; "line" is left out for
//            a finding about the script as a whole, "pages" when the script was not read to its end,
//            "notListed" when every finding is listed.
//   failure  {"file": FILE, "error": {"message": M, "line": L}}: the run made no count or check (a
//            failing script line of --count, an unreadable script for --count, a printer that cannot
//            be used, a bad command line, a stop by a signal); "line" only where a script line is to
//            blame, "file" only when a script is named.
// Standard error carries the same human lines as a run without --json.
// FILE is the script's name as messages show it: a byte that is no UTF-8 as \xNN.

// --check: every finding of the script on standard output, one line each
// ("FILE:LINE: error: MESSAGE") and a summary line, or with --json one JSON
// object. Done when there is no error, ReportFailed when there is one.
ExitStatus runCheck(const Job& job, Printer& printer, PassEnvironment environment);

// --count: the number of pages on standard output, or with --json one JSON
// object. A script that fails stops the count: ReportFailed.
ExitStatus runCount(const Job& job, Printer& printer, PassEnvironment environment);

// With --json: the object of a run that made no count or check. The message
// goes without the "cellprint:" or "FILE:LINE:" of standard error.
void writeJsonFailure(const Job& job, const QString& message, long line = 0);

// A --check or --count asked to stop by a signal (caught only with --json):
// says so on both outputs and gives 128 + the signal's number.
ExitStatus stoppedBeforeTheEnd(const Job& job);

}  // namespace cellprint
