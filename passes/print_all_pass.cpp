/*
 * Prints the whole report as one job. The walk drives the hooks: the report's beginning opens the
 * job, each page break inside it feeds a page, and the inherited end of the pass closes it. A
 * failure or cancel thrown on the way leaves through the wrapper that aborts the job.
 */
#include "passes/print_all_pass.h"

#include "engine/report_walk.h"
#include "passes/pass_start.h"
#include "passes/print_job_hooks.h"
#include "passes/require_script.h"

namespace cellprint {
namespace {

class PrintAllHooks final : public PrintJobHooks {
 public:
  using PrintJobHooks::PrintJobHooks;

  void reportBegin(InterpreterState&) override {
    beginJob();  // a second "BeginReport" is refused while the job is open
    ++pages;
    reportPage(progress_, pages);
  }
  PageBreakAction pageBreak(InterpreterState&) override {
    // A break met before the job opens feeds no page and is not counted; two breaks inside the job
    // make three pages.
    if (jobOpen) {
      printer_.newPage();
      ++pages;
      reportPage(progress_, pages);
    }
    return PageBreakAction::Continue;
  }

  int pages = 0;
};

}  // namespace

PrintResult printAll(const ScriptSource& script, Printer& printer, PassEnvironment environment,
                     PrintProgress* progress) {
  PassStart start(script, printer, environment, &printer.canvas(), noScriptMessage());
  if (!start.scriptChosen) return {};
  PrintAllHooks hooks(printer, progress, start.pageTotal);
  abortJobOnFailure(printer, [&] { runWalk(script, start.state, hooks, environment); });
  // Reads began, since jobOpen is false again once the pass has ended.
  return PrintResult{hooks.began, hooks.pages, start.state.ReportBegun > 0, std::nullopt};
}

}  // namespace cellprint
