/*
 * Hands each pass the script, printer, environment and scratch canvas the report keeps. Passes are
 * linked through the page starts: the counts fill them, page prints and previews read them, while
 * printing everything and checking do without.
 */
#include "passes/report.h"

#include "passes/print_all_pass.h"
#include "passes/print_page_pass.h"

namespace cellprint {

// The printer and scratch canvas are borrowed and must outlive the report; the script is its own.
Report::Report(ScriptSource script, Printer& printer, PassEnvironment environment, Canvas& scratch,
               CountFinds countFinds)
    : script_(std::move(script)),
      printer_(&printer),
      environment_(environment),
      scratch_(scratch),
      countFinds_(countFinds) {}

PrintResult Report::printAll(PrintProgress* progress) {
  // The qualified name reaches the free function; unqualified, it would find this member.
  return cellprint::printAll(script_, *printer_, *environment_, progress);
}

PrintResult Report::printPage(int page, PrintProgress* progress) {
  return cellprint::printPage(page, script_, *printer_, scratch_, *environment_, progress, &pageStarts_);
}

PreviewResult Report::preview(int page, ScreenResolution screen, PageImageMaker& images) {
  return cellprint::preview(page, script_, *printer_, screen, scratch_, images, *environment_, &pageStarts_);
}

std::optional<int> Report::count(NoScriptNotice noScriptNotice) {
  // Given null, the count leaves the starts found earlier as they were.
  PageStarts* found = countFinds_ == CountFinds::PagesAndStarts ? &pageStarts_ : nullptr;
  return countPages(script_, *printer_, *environment_, noScriptNotice, found);
}

// Stores its start whatever countFinds_ says.
int Report::countTo(int page, CellWatcher* watcher) {
  return findPageStartsTo(page, script_, *printer_, *environment_, pageStarts_, watcher);
}

CheckResult Report::check(CheckTools tools) { return checkScript(script_, *printer_, *environment_, tools); }

}  // namespace cellprint
