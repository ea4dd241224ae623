#include "app/window_start_up.h"

#include "app/start_up_controls.h"

namespace cellprint {
namespace {

WindowStartUp readOptionsAndPrint(MainWindow& window, ChosenPrinter& choice, const CommandLine& line) {
  Job& job = window.job();
  job = line.job;
  // A failure of a print asked for keeps the window open and the script on
  // disk; the process then ends with status 1 once the window is closed.
  const WindowStartUp failed{true, job.printNow ? ExitStatus::ReportFailed : ExitStatus::Done};
  StartUpControls controls{job.script, window.landscapeBox(), choice.printer()};
  if (!window.runShowingFailures([&] { followShortOptions(line.shortOptions, controls); })) return failed;
  if (!job.printNow || !job.script.chosen()) {
    window.runShowingFailures([&] { window.updatePageCount(NoScriptNotice::Silent); });
    return {};
  }
  // Printers without a default one are named and the window stays open for
  // the person to choose; a print that did not print keeps it open too.
  const PrintOutcome outcome = window.print(job, nullptr);
  return {!outcome.printed(), outcome.status};
}

}  // namespace

WindowStartUp startUpInWindow(MainWindow& window, ChosenPrinter& choice, const CommandLine& line) {
  WindowStartUp startUp;
  window.runCommand([&] { startUp = readOptionsAndPrint(window, choice, line); });
  return startUp;
}

}  // namespace cellprint
