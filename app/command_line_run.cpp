#include "app/command_line_run.h"

#include <QGuiApplication>
#include <memory>
#include <variant>

#include "app/check_and_count_runs.h"
#include "app/command_line.h"
#include "app/cups_filter_run.h"
#include "app/preview_png_run.h"
#include "app/print_run.h"
#include "app/printer_choice.h"
#include "app/run_start.h"
#include "app/start_up_controls.h"
#include "app/stop_signals.h"
#include "app/terminal_front.h"
#include "app/window_run.h"
#include "passes/report.h"
#include "qt/disk_files.h"
#include "qt/qt_bitmap.h"
#include "qt/qt_canvas.h"
#include "qt/stderr_messages.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

// A bad command line: the usage on standard error, and with --json the
// object a caller reads too.
ExitStatus refuse(const Job& job, const QString& error) {
  if (job.json) writeJsonFailure(job, error);
  return refuseCommandLine(error);
}

// A printer named with --printer that cannot be used: unknown to a print
// server that answers is a command-line error; no server answering at all is
// a failure to print.
ExitStatus refusePrinter(const Job& job, const PrinterRefusal& refusal) {
  if (refusal.status == ExitStatus::BadCommandLine) return refuse(job, refusal.message);
  writeLine(stderr, stderrText(refusal.message, {}));
  if (job.json) writeJsonFailure(job, refusal.message);
  return refusal.status;
}

// Start-up without a window: the controls follow the short options, the
// landscape box's page counts in between, then, when printing was asked for
// and a script is named, the print (all pages, or the page of --page).
ExitStatus startUpWithoutWindow(const CommandLine& line, ChosenPrinter& choice, PassEnvironment environment) {
  Job job = line.job;
  TerminalFront front;
  front.setScript(job.script.path);
  // The box without a window: a change of state sets the orientation from
  // the box and counts the pages of the script named so far. The count has
  // no label to go to; its messages and failures are what matter here.
  ScratchCanvas scratch;
  Report report(job.script, choice.printer(), environment, scratch);
  Printer& printer = choice.printer();
  LandscapeBox box([&](bool ticked) {
    printer.setOrientation(ticked ? Orientation::Landscape : Orientation::Portrait);
    report.setScript(job.script);
    report.count(NoScriptNotice::ShowMessage);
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
  return runPrint(job, choice, report, front).status;
}

// A run without a window: the count, the preview image, the check or start-up's print.
ExitStatus runWithoutWindows(int& argc, char** argv, const CommandLine& line) {
  const Job& job = line.job;
  if (job.kind != JobKind::Print && !job.script.chosen()) {
    const QString option = job.kind == JobKind::Count   ? QStringLiteral("--count")
                           : job.kind == JobKind::Check ? QStringLiteral("--check")
                                                        : QStringLiteral("--preview-png");
    return refuse(job, QStringLiteral("%1 needs a script named with -f FILE").arg(option));
  }
  // A count into files needs nothing of Qt's platform, and a preview into
  // files starts it while it walks to its page; everything else needs it first.
  std::unique_ptr<QGuiApplication> application;
  const auto startQt = [&] {
    if (!application) application = startPlatform(argc, argv, Platform::Offscreen);
  };
  const bool platformLater = job.kind == JobKind::Count || job.kind == JobKind::PreviewPng;
  if (!platformLater || !job.printerRequest.toFiles()) startQt();
  // A print is stopped by SIGTERM, SIGINT and SIGHUP from here on, also while
  // its printer is asked for, and so is a run with --json, which still owes
  // its caller the object; the other runs end at once on them.
  prepareRun(job, /*catchStops=*/job.kind == JobKind::Print || job.json);
  auto chosen = printerForJob(job);
  if (stopRequested()) {
    if (job.kind == JobKind::Check || job.kind == JobKind::Count) return stoppedBeforeTheEnd(job);
    return stoppedBeforePrint(job);
  }
  if (const auto* refusal = std::get_if<PrinterRefusal>(&chosen)) return refusePrinter(job, *refusal);
  ChosenPrinter& choice = std::get<ChosenPrinter>(chosen);
  DiskFiles files;
  QtBitmapLoader bitmaps;
  StderrMessages messages;
  const PassEnvironment environment{files, bitmaps, messages};
  if (job.verbose && job.kind != JobKind::Print) writeLine(stderr, stderrText(choice.describe(), {}));
  // A count or check with no printer to lay pages out for still counts, for
  // the page the PDF beside the script would have, and says so.
  if ((job.kind == JobKind::Count || job.kind == JobKind::Check) && choice.fallback()) {
    writeLine(stderr, stderrText(choice.fallbackNote(), {}));
  }
  switch (job.kind) {
    case JobKind::Count: return runCount(job, choice.printer(), environment);
    case JobKind::PreviewPng: return runPreviewPng(job, choice.printer(), environment, startQt);
    case JobKind::Check: return runCheck(job, choice.printer(), environment);
    case JobKind::Print: break;
  }
  return startUpWithoutWindow(line, choice, environment);
}

}  // namespace

ExitStatus runFromCommandLine(int& argc, char** argv, const QStringList& arguments) {
  // The print server runs cellprint as its filter for report scripts.
  if (arguments.value(0) == QLatin1String("--cups-filter")) return runCupsFilter(argc, argv, arguments.mid(1));
  const ParsedCommandLine parsed = parseCommandLine(arguments);
  if (!parsed.error.isEmpty()) return refuse(parsed.line.job, parsed.error);
  const CommandLine& line = parsed.line;
  if (line.help) {
    std::fputs(helpText().toUtf8().constData(), stdout);
    return ExitStatus::Done;
  }
  if (line.version) {
    writeLine(stdout, QStringLiteral("cellprint " CELLPRINT_VERSION));
    return ExitStatus::Done;
  }
  if (line.job.kind == JobKind::Print && hasDisplay()) return runWithWindows(argc, argv, line);
  return runWithoutWindows(argc, argv, line);
}

}  // namespace cellprint
