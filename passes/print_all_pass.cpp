#include "passes/print_all_pass.h"

#include "engine/report_walk.h"
#include "passes/pass_start.h"
#include "passes/print_job_hooks.h"
#include "passes/script_chosen.h"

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
  InterpreterState state = passStart(printer, &printer.canvas());
  if (!scriptChosen(script, environment.messages, noScriptMessage())) return {};
  ReportPages reportPages(script, printer, environment);
  PrintAllHooks hooks(printer, progress, reportPages);
  abortJobOnFailure(printer, [&] { runWalk(script, state, hooks, environment); });
  return PrintResult{hooks.began, hooks.pages, state.ReportBegun > 0, std::nullopt};
}

}  // namespace cellprint
