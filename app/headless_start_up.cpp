#include "app/headless_start_up.h"

#include <unistd.h>

#include <cstdio>

#include "app/command_line.h"
#include "app/print_report.h"
#include "app/short_options.h"
#include "app/stop_signals.h"
#include "app/unattended_print.h"
#include "passes/report.h"
#include "qt/cups_job_state.h"
#include "qt/qt_canvas.h"
#include "qt/stderr_messages.h"
#include "surface/report_error.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

// The box without a window: a change of state sets the orientation from the
// box and counts the pages of the script named so far. The count has no
// label to go to; its messages and failures are what matter here.
class HeadlessLandscapeBox final : public LandscapeBox {
 public:
  HeadlessLandscapeBox(Report& report, const ScriptSource& script) : report_(report), script_(script) {}

  bool ticked() const override { return ticked_; }
  void setTicked(bool ticked) override {
    if (ticked == ticked_) return;
    ticked_ = ticked;
    report_.printer().setOrientation(ticked_ ? Orientation::Landscape : Orientation::Portrait);
    report_.setScript(script_);
    report_.count(EmptyNameRule::ShowMessage);
  }

 private:
  bool ticked_ = false;
  Report& report_;
  const ScriptSource& script_;  // the job's, as the options read so far name it
};

// In a terminal, the page being printed is shown on one line of standard
// error that is rewritten as the print goes on; redirected, nothing is shown.
class TerminalProgress final : public PrintProgress {
 public:
  bool pageBegun(int page) override {
    std::fprintf(stderr, "\rcellprint: printing page %d", page);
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

// A stop that came while --wait followed the job: the job is withdrawn too,
// so a caller that gave up on it never finds it printed later.
ExitStatus endStoppedRun(const Job& job, const PrintEnding& ending) {
  std::optional<int> unanswered;
  if (ending.followedJob && !cancelJob(*ending.followedJob)) unanswered = ending.followedJob->id;
  writeLine(stderr, stoppedMessage(job.script.path, stopSignal(), unanswered));
  return stoppedBy(stopSignal());
}

// A job the printer withdrew while it was sent, whose cancel was not answered.
std::optional<int> unansweredCancel(PrinterChoice& choice) {
  const CupsPrinter* printer = choice.cupsPrinter();
  return printer != nullptr ? printer->unansweredCancel() : std::nullopt;
}

}  // namespace

ExitStatus runHeadlessStartUp(const CommandLine& line, PrinterChoice& choice, PassEnvironment environment) {
  Job job = line.job;
  ScratchCanvas scratch;
  Report report(job.script, choice.printer(), environment, scratch);
  HeadlessLandscapeBox box(report, job.script);
  StartUpControls controls{box, choice.printer()};
  try {
    readShortOptions(line.shortOptions, job, &controls);
    if (!job.printNow || !job.script.chosen()) {
      return refuseCommandLine(QStringLiteral("nothing to print without a window: give -p and -f FILE"));
    }
    // Printers without a default one: the caller meant one of them, and no
    // PDF stands in for it.
    if (choice.noDefault()) return refuseCommandLine(choice.noDefaultMessage());
    if (job.verbose) writeLine(stderr, QStringLiteral("cellprint: ") + choice.describe());
    PrintResult result;
    {
      TerminalProgress terminal;
      result = printReport(job, choice, report, ::isatty(STDERR_FILENO) ? &terminal : nullptr);
    }
    const PrintEnding ending = endUnattendedPrint(job, choice, result);
    if (stopRequested()) return endStoppedRun(job, ending);
    if (!ending.message.isEmpty()) writeLine(stderr, ending.message);
    return ending.status;
  } catch (const ReportError& error) {
    // A stop request also ends an exchange with the print server early; its
    // failure is then the stop's doing, not the printer's.
    if (stopRequested()) {
      writeLine(stderr, stoppedMessage(job.script.path, stopSignal(), unansweredCancel(choice)));
      return stoppedBy(stopSignal());
    }
    writeLine(stderr, stderrText(error.message(), error.place()));
    return ExitStatus::ReportFailed;
  }
}

}  // namespace cellprint
