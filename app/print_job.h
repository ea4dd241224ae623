#pragma once

#include "app/job.h"
#include "app/printer_choice.h"
#include "engine/page_starts.h"
#include "passes/print_all_pass.h"
#include "passes/print_progress.h"
#include "surface/canvas.h"
#include "surface/pass_environment.h"

namespace cellprint {

// Prints the job's script: the page it names alone, as a job of one page, or
// else every page. The fallback PDF is named after the script first. Pages
// before the one printed are laid out on the scratch canvas, from the page
// starts of a count when they are given and still hold.
PrintResult printJob(const Job& job, PrinterChoice& printers, Canvas& scratch, PassEnvironment environment,
                     PrintProgress* progress, const PageStarts* pageStarts = nullptr);

}  // namespace cellprint
