#pragma once

#include <optional>

#include "engine/page_starts.h"
#include "engine/script_source.h"
#include "passes/check_pass.h"
#include "passes/count_pages_pass.h"
#include "passes/preview_pass.h"
#include "passes/print_progress.h"
#include "passes/print_result.h"
#include "surface/canvas.h"
#include "surface/page_image.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// What a report's counts find besides the page count.
enum class CountFinds {
  Pages,           // the count alone, as a run of the command line needs it
  PagesAndStarts,  // and the page starts, so the window's page prints and previews begin near their page
};

// One script as it is printed, previewed, counted and checked on one
// printer: every pass of it starts from what the report holds, the script,
// the printer, the world around them (files, pictures, messages) and the
// scratch canvas the pages not shown are laid out on, and takes only what
// differs from one pass to the next. The page starts its counts find stay
// with it; a page print or preview begins at them while they still hold (the
// same version of the script, the same printer page and the same settings of
// the scratch canvas), and walks from the top otherwise.
class Report {
 public:
  Report(ScriptSource script, Printer& printer, PassEnvironment environment, Canvas& scratch,
         CountFinds countFinds = CountFinds::Pages);

  const ScriptSource& script() const { return script_; }
  // Another script, or the same one in another code page: the page starts
  // found for the one before no longer hold, and the next count finds them.
  void setScript(const ScriptSource& script) { script_ = script; }
  Printer& printer() const { return *printer_; }
  // The printer pages are laid out for from now on, as when a queue is
  // picked in the printer dialog.
  void setPrinter(Printer& printer) { printer_ = &printer; }
  PassEnvironment environment() const { return *environment_; }
  void setEnvironment(PassEnvironment environment) { environment_.emplace(environment); }

  // The passes; see passes/*_pass.h for what each does.
  PrintResult printAll(PrintProgress* progress = nullptr);
  PrintResult printPage(int page, PrintProgress* progress = nullptr);
  PreviewResult preview(int page, ScreenResolution screen, PageImageMaker& images);
  // The page count; the page starts too, when the report finds them.
  std::optional<int> count(NoScriptNotice noScriptNotice);
  // A count that ends as the page begins: afterwards the report's page
  // starts hold only the one that page begins at. Returns the page reached.
  int countTo(int page, CellWatcher* watcher = nullptr);
  CheckResult check(CheckTools tools);

  // Where the pages begin, as the last count found them; they can be handed
  // to another report of the same script and printer.
  PageStarts& pageStarts() { return pageStarts_; }

 private:
  ScriptSource script_;
  Printer* printer_;
  std::optional<PassEnvironment> environment_;
  Canvas& scratch_;
  CountFinds countFinds_;
  PageStarts pageStarts_;
};

// The report's environment replaced for as long as this lives, as for one
// pass that watches what it reads.
class ReportEnvironmentFor {
 public:
  ReportEnvironmentFor(Report& report, PassEnvironment environment) : report_(report), before_(report.environment()) {
    report.setEnvironment(environment);
  }
  ~ReportEnvironmentFor() { report_.setEnvironment(before_); }
  ReportEnvironmentFor(const ReportEnvironmentFor&) = delete;
  ReportEnvironmentFor& operator=(const ReportEnvironmentFor&) = delete;

 private:
  Report& report_;
  PassEnvironment before_;
};

}  // namespace cellprint
