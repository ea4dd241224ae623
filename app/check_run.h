#pragma once

#include "app/exit_status.h"
#include "app/job.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// --check: every finding of the script on standard output, one line each
// ("FILE:LINE: error: MESSAGE") and a summary line, or with --json one JSON
// object. Done when there is no error, ReportFailed when there is one.
ExitStatus runCheck(const Job& job, Printer& printer, PassEnvironment environment);

// --count --json: {"file": FILE, "pages": N} on standard output. FILE is the
// script's name as messages show it: a byte that is no UTF-8 as \xNN.
void writePageCountJson(const Job& job, int pages);

}  // namespace cellprint
