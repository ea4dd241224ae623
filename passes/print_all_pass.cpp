#include "passes/print_all_pass.h"

#include "engine/report_walk.h"
#include "passes/printing_state.h"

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

PrintResult printAll(const QString& reportFileName, Printer& printer, PassEnvironment& environment, bool trimLines,
                     const QByteArray& encoding, PrintProgress* progress) {
  InterpreterState state = printingState(printer, printer.canvas());
  if (reportFileName.isEmpty()) {
    environment.showMessage(QStringLiteral("Не задан файл"), {});
    return {};
  }
  PrintAllHooks hooks(printer, progress);
  abortJobOnFailure(printer, [&] { runWalk(WalkSettings{reportFileName, trimLines, encoding}, state, hooks, environment); });
  return PrintResult{hooks.began, hooks.pages};
}

}  // namespace cellprint
