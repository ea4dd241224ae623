#pragma once

#include "engine/page_starts.h"
#include "engine/script_source.h"
#include "passes/print_progress.h"
#include "passes/print_result.h"
#include "surface/canvas.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// The single-page pass: the whole script is walked with the printer's page
// flow; only the requested page is drawn on the printer, as a job of one page,
// and every other page on the scratch surface. A page the report does not
// have prints nothing and says nothing. With no script chosen, the message
// "Не задан файл". Page starts found by a count of this script for this
// printer let the walk begin near the page.
PrintResult printPage(int requestedPage, const ScriptSource& script, Printer& printer, Canvas& scratch,
                      PassEnvironment environment, PrintProgress* progress = nullptr,
                      const PageStarts* pageStarts = nullptr);

}  // namespace cellprint
