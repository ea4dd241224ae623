#include "app/headless_start_up.h"

#include "app/command_line.h"
#include "app/print_run.h"
#include "app/short_options.h"
#include "app/terminal_front.h"
#include "passes/count_pages_pass.h"
#include "qt/qt_canvas.h"
#include "surface/report_error.h"

namespace cellprint {

ExitStatus runHeadlessStartUp(const CommandLine& line, PrinterChoice& choice, PassEnvironment environment) {
  Job job = line.job;
  TerminalFront front;
  front.setScript(job.script.path);
  // The box without a window: a change of state sets the orientation from
  // the box and counts the pages of the script named so far. The count has
  // no label to go to; its messages and failures are what matter here.
  Printer& printer = choice.printer();
  LandscapeBox box([&](bool ticked) {
    printer.setOrientation(ticked ? Orientation::Landscape : Orientation::Portrait);
    countPages(job.script, printer, environment, EmptyNameRule::ShowMessage);
  });
  StartUpControls controls{job.script, box, printer};
  try {
    followShortOptions(line.shortOptions, controls);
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
