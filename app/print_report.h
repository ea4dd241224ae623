#pragma once

#include "app/job.h"
#include "app/printer_choice.h"
#include "engine/page_starts.h"
#include "passes/print_all_pass.h"
#include "passes/print_progress.h"
#include "surface/canvas.h"
#include "surface/pass_environment.h"

namespace cellprint {

// Prints the job's script on the chosen printer: the page it names alone, as
// a job of one page, or else every page. Jobs are titled with the script's
// file name and the fallback PDF is named after the script first; a job sent
// to a printer is named on standard output ("PDF-42") as soon as it exists,
// so a calling program can follow it itself. Pages before the one printed
// are laid out on the scratch canvas, from the page starts of a count when
// they are given and still hold. The result names the file the print read,
// for -d.
PrintResult printReport(const Job& job, PrinterChoice& choice, Canvas& scratch, PassEnvironment environment,
                        PrintProgress* progress, const PageStarts* pageStarts = nullptr);

}  // namespace cellprint
