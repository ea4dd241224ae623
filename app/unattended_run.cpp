#include "app/unattended_run.h"

#include <unistd.h>

#include <cstdio>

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
    if (printers.fallback()) {
      // Not printed on paper: the script stays, whatever -d says.
      const QString where = result.jobBegun ? QStringLiteral("the report went to %1").arg(printers.fallbackPdf())
                                            : QStringLiteral("the report has no page to print");
      writeLine(stderr,
                QStringLiteral("cellprint: no printer was found (no print destination, or no print server answers); ") +
                    where);
      return ExitStatus::FallbackPdf;
    }
    if (job.deleteAfterPrint) deletePrintedScript(job.script.path);
    return ExitStatus::Done;
  } catch (const ReportError& error) {
    writeLine(stderr, error.describe());
    return ExitStatus::ReportFailed;
  }
}

}  // namespace cellprint
