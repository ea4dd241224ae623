#include "app/headless_start_up.h"

#include "app/command_line.h"
#include "app/print_run.h"
#include "app/short_options.h"
#include "app/terminal_front.h"
#include "passes/count_pages_pass.h"
#include "qt/qt_canvas.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

// The box without a window: a change of state sets the orientation from the
// box and counts the pages of the script named so far. The count has no
// label to go to; its messages and failures are what matter here.
class HeadlessLandscapeBox final : public LandscapeBox {
 public:
  HeadlessLandscapeBox(Printer& printer, const ScriptSource& script, PassEnvironment environment)
      : printer_(printer), script_(script), environment_(environment) {}

  bool ticked() const override { return ticked_; }
  void setTicked(bool ticked) override {
    if (ticked == ticked_) return;
    ticked_ = ticked;
    printer_.setOrientation(ticked_ ? Orientation::Landscape : Orientation::Portrait);
    countPages(script_, printer_, environment_, EmptyNameRule::ShowMessage);
  }

 private:
  bool ticked_ = false;
  Printer& printer_;
  const ScriptSource& script_;
  PassEnvironment environment_;
};

}  // namespace

ExitStatus runHeadlessStartUp(const CommandLine& line, PrinterChoice& choice, PassEnvironment environment) {
  Job job = line.job;
  TerminalFront front;
  front.setScript(job.script.path);
  HeadlessLandscapeBox box(choice.printer(), job.script, environment);
  StartUpControls controls{box, choice.printer()};
  try {
    readShortOptions(line.shortOptions, job, &controls);
  } catch (const ReportError& error) {
    // The box's page count failed: the print ends there, as it would have.
    return endedBy(error, choice, front).status;
  }
  if (!job.printNow || !job.script.chosen()) {
    return refuseCommandLine(QStringLiteral("nothing to print without a window: give -p and -f FILE"));
  }
  ScratchCanvas scratch;
  return runPrint(job, choice, scratch, environment, front).status;
}

}  // namespace cellprint
