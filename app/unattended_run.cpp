#include "app/unattended_run.h"

#include <unistd.h>

#include <cstdio>

#include "app/job_follow.h"
#include "app/option_loop.h"
#include "app/print_job.h"
#include "passes/count_pages_pass.h"
#include "qt/qt_canvas.h"
#include "qt/stderr_messages.h"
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

// In a terminal, the page being printed is shown on one line of standard
// error that is rewritten as the print goes on; redirected, nothing is shown.
class TerminalProgress final : public PrintProgress {
 public:
  bool pageBegun(int page) override {
    std::fprintf(stderr, "\rcellprint: печатается страница %d", page);
    std::fflush(stderr);
    shown_ = true;
    return true;
  }
  ~TerminalProgress() override {
    if (shown_) std::fputs("\n", stderr);
  }

 private:
  bool shown_ = false;
};

// Why a print that sent no page sent none.
QString nothingPrinted(const Job& job, const PrintResult& result) {
  if (!result.reportFound) return QString::fromUtf8(kNoReportMessage);
  if (job.page) return QStringLiteral("the report has no page %1").arg(*job.page);
  return QStringLiteral("nothing to print");
}

// With --wait, a job sent to a printer is followed to its end.
std::optional<JobOutcome> followIfAsked(const Job& job, PrinterChoice& printers) {
  CupsPrinter* printer = printers.cupsPrinter();
  if (!job.waitSeconds || printer == nullptr || !printer->jobs().lastJob()) return std::nullopt;
  return followJob(job.script.path, *printer->jobs().lastJob(), *job.waitSeconds);
}

}  // namespace

ExitStatus runUnattended(const CommandLine& line, PrinterChoice& printers, PassEnvironment environment) {
  Job job = line.job;
  HeadlessLandscapeBox box(printers.printer(), job.script, environment);
  try {
    readShortOptions(line.shortOptions, job.script, box, printers.printer());
    if (!job.printNow || !job.script.chosen()) {
      return refuseCommandLine(QStringLiteral("nothing to print without a window: give -p and -f FILE"));
    }
    if (job.verbose) writeLine(stderr, QStringLiteral("cellprint: ") + printers.describe());
    PrintResult result;
    {
      TerminalProgress terminal;
      ScratchCanvas scratch;
      result = printJob(job, printers, scratch, environment, ::isatty(STDERR_FILENO) ? &terminal : nullptr);
    }
    if (!result.jobBegun) {
      // Nothing went out: no success, and the script stays whatever -d says.
      writeLine(stderr, QStringLiteral("%1: %2").arg(job.script.path, nothingPrinted(job, result)));
      return ExitStatus::ReportFailed;
    }
    if (printers.fallback()) {
      // Not printed on paper: the script stays, whatever -d says.
      writeLine(stderr, QStringLiteral("cellprint: no printer was found (no print destination, or no print server "
                                       "answers); the report went to %1")
                            .arg(printers.fallbackPdf()));
      return ExitStatus::FallbackPdf;
    }
    if (const auto outcome = followIfAsked(job, printers); outcome && outcome->status != ExitStatus::Done) {
      writeLine(stderr, outcome->message);
      return outcome->status;
    }
    if (job.deleteAfterPrint) deletePrintedScript(job.script.path);
    return ExitStatus::Done;
  } catch (const ReportError& error) {
    writeLine(stderr, stderrText(error.message(), error.place()));
    return ExitStatus::ReportFailed;
  }
}

}  // namespace cellprint
