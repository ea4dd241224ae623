#include "passes/print_all_pass.h"

#include "engine/report_walk.h"
#include "passes/printing_state.h"

namespace cellprint {
namespace {

class PrintAllHooks final : public PassHooks {
 public:
  PrintAllHooks(Printer& printer, PrintProgress* progress) : printer_(printer), progress_(progress) {}

  void reportBegin(InterpreterState&) override {
    jobOpen = true;
    printer_.beginDoc();  // a second "BeginReport" is refused while the job is open
    ++pages;
    began = true;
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
  void passEnd(InterpreterState&) override {
    if (jobOpen) printer_.endDoc();
    jobOpen = false;
  }

  bool jobOpen = false;
  bool began = false;
  int pages = 0;

 private:
  Printer& printer_;
  PrintProgress* progress_;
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
