#pragma once

#include "engine/script_source.h"
#include "passes/print_progress.h"
#include "surface/byte_source.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// Why an unattended print of a script without "BeginReport" fails.
inline constexpr const char* kNoReportMessage = "nothing to print: the script has no BeginReport";

struct PrintResult {
  bool jobBegun = false;     // a "BeginReport" line began a job, which then ended
  int pages = 0;             // pages of that job
  bool reportFound = false;  // the script has a "BeginReport" line
  // The file the print read, as it was when opened and still when read to
  // the end; none when it was no regular file or changed while it printed.
  std::optional<FileStamp> scriptRead;
};

// The print-all pass: every cell drawn on the printer's canvas, all pages in
// one job begun at "BeginReport" and ended when the walk stops. With no
// script chosen, the message "Не задан файл" and nothing else. A failure, or
// a cancel from the progress, aborts the open job and is thrown on.
PrintResult printAll(const ScriptSource& script, Printer& printer, PassEnvironment environment,
                     PrintProgress* progress = nullptr);

}  // namespace cellprint
