#include "passes/print_page_pass.h"

#include "passes/pass_start.h"
#include "passes/print_job_hooks.h"
#include "passes/require_script.h"
#include "passes/walk_to_page.h"

namespace cellprint {
namespace {

// Before the requested page: scratch surface. On it: the printer's canvas in
// an open job. After it: scratch surface again, the job ended.
class PrintPageHooks final : public PrintJobHooks {
 public:
  PrintPageHooks(int requestedPage, Printer& printer, Canvas& scratch, PrintProgress* progress, PageTotal& pageTotal)
      : PrintJobHooks(printer, progress, pageTotal), requestedPage_(requestedPage), scratch_(scratch) {}

  void reportBegin(InterpreterState& state) override {
    if (state.CurrentPage == requestedPage_) openJob(state);
    if (state.ReportBegun == 1) reportPage(progress_, state.CurrentPage);
  }
  PageBreakAction pageBreak(InterpreterState& state) override {
    if (state.CurrentPage > requestedPage_) {
      if (jobOpen) {
        jobOpen = false;
        printer_.endDoc();
      }
      state.Surface = &scratch_;
    }
    if (state.CurrentPage == requestedPage_) openJob(state);
    // Pages before the requested one are walked too: tell how far the walk is.
    if (state.CurrentPage <= requestedPage_) reportPage(progress_, state.CurrentPage);
    return PageBreakAction::Continue;
  }

 private:
  void openJob(InterpreterState& state) {
    state.Surface = &printer_.canvas();
    beginJob();
  }

  int requestedPage_;
  Canvas& scratch_;
};

}  // namespace

PrintResult printPage(int requestedPage, const ScriptSource& script, Printer& printer, Canvas& scratch,
                      PassEnvironment environment, PrintProgress* progress, const PageStarts* pageStarts) {
  PassStart start(script, printer, environment, &scratch, noScriptMessage());
  if (!start.scriptChosen) return {};
  PrintPageHooks hooks(requestedPage, printer, scratch, progress, start.pageTotal);
  const PageLayout layout = PageLayout::of(printer, CanvasSettings::of(scratch));
  abortJobOnFailure(printer,
                    [&] { walkToPage(requestedPage, script, start.state, hooks, environment, pageStarts, layout); });
  return PrintResult{hooks.began, hooks.began ? 1 : 0, start.state.ReportBegun > 0, std::nullopt};
}

}  // namespace cellprint
