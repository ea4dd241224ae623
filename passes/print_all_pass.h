#pragma once

#include "engine/script_source.h"
#include "passes/print_progress.h"
#include "passes/print_result.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// The print-all pass: every cell drawn on the printer's canvas, all pages in
// one job begun at "BeginReport" and ended when the walk stops. With no
// script chosen, the message "Не задан файл" and nothing else. A failure, or
// a cancel from the progress, aborts the open job and is thrown on.
PrintResult printAll(const ScriptSource& script, Printer& printer, PassEnvironment environment,
                     PrintProgress* progress = nullptr);

}  // namespace cellprint
