#pragma once

#include "app/job.h"
#include "app/printer_choice.h"
#include "passes/print_progress.h"
#include "passes/report.h"

namespace cellprint {

// Prints the job's script on the chosen printer: the page it names alone, as
// a job of one page, or else every page. Jobs are titled with the script's
// file name and the fallback PDF is named after the script first; a job sent
// to a printer is named on standard output ("PDF-42") as soon as it exists,
// so a calling program can follow it itself. Pages before the one printed
// are laid out on the report's scratch canvas, from the page starts of its
// last count when they still hold. The report takes the job's script and the
// chosen printer. The result names the file the print read, for -d.
PrintResult printReport(const Job& job, PrinterChoice& choice, Report& report, PrintProgress* progress);

}  // namespace cellprint
