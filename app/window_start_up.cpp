#include "app/window_start_up.h"

#include "app/job_status_watch.h"
#include "app/short_options.h"
#include "app/stop_signals.h"
#include "app/unattended_print.h"
#include "qt/cups_job_state.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

WindowStartUp readOptionsAndPrint(MainWindow& window, PrinterChoice& choice, const CommandLine& line) {
  Job& job = window.job();
  job = line.job;
  // A failure of a print asked for keeps the window open and the script on
  // disk; the process then ends with status 1 once the window is closed.
  const WindowStartUp failed{true, job.printNow ? ExitStatus::ReportFailed : ExitStatus::Done};
  StartUpControls controls{window.landscapeBox(), choice.printer()};
  if (!window.runShowingFailures([&] { readShortOptions(line.shortOptions, job, &controls); })) return failed;
  if (!job.printNow || !job.script.chosen()) {
    window.runShowingFailures([&] { window.updatePageCount(EmptyNameRule::Silent); });
    return {};
  }
  // Printers without a default one: the window names them and stays open
  // for the person to choose; the caller hears of a printer to name.
  if (window.refusePrintWithoutPrinter()) return {true, ExitStatus::BadCommandLine};
  PrintResult result;
  if (!window.runShowingFailures([&] { result = window.printWindowJob(job.page, nullptr); })) return failed;
  const PrintEnding ending = endUnattendedPrint(job, choice, result);
  // Stopped while --wait followed the job: the job is withdrawn, as without a window.
  if (stopRequested()) {
    if (ending.followedJob) cancelJob(*ending.followedJob);
    return {false, stoppedBy(stopSignal())};
  }
  if (ending.followedJob) {
    window.showStatus(jobStatusText(*ending.followedJob, askJobState(*ending.followedJob)));
  }
  // The window has already told of a print that sent nothing and of the PDF
  // beside the script; a job that did not print is told here.
  if (ending.kind == PrintEnding::Kind::JobNotPrinted) window.showMessage(ending.message);
  return {!ending.printed(), ending.status};
}

}  // namespace

WindowStartUp startUpInWindow(MainWindow& window, PrinterChoice& choice, const CommandLine& line) {
  WindowStartUp startUp;
  window.runCommand([&] { startUp = readOptionsAndPrint(window, choice, line); });
  return startUp;
}

}  // namespace cellprint
