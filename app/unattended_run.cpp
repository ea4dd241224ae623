#include "app/unattended_run.h"

#include <unistd.h>

#include <cstdio>

#include <QFile>

#include "app/batch_run.h"
#include "app/option_loop.h"
#include "engine/report_error.h"
#include "passes/count_pages_pass.h"
#include "passes/print_all_pass.h"
#include "passes/print_page_pass.h"
#include "surface/qt_canvas.h"

namespace cellprint {
namespace {

// The box without a window: a change of state sets the orientation from the
// box and counts the pages of the file named so far. The count has no label
// to go to; its messages and failures are what matter here.
class HeadlessLandscapeBox final : public LandscapeBox {
 public:
  HeadlessLandscapeBox(Printer& printer, const QString& reportFileName, PassEnvironment& environment,
                       const QByteArray& encoding)
      : printer_(printer), reportFileName_(reportFileName), environment_(environment), encoding_(encoding) {}

  bool ticked() const override { return ticked_; }
  void setTicked(bool ticked) override {
    if (ticked == ticked_) return;
    ticked_ = ticked;
    printer_.setOrientation(ticked_ ? Orientation::Landscape : Orientation::Portrait);
    countPages(reportFileName_, printer_, environment_, EmptyNameRule::ShowMessage, encoding_);
  }

 private:
  bool ticked_ = false;
  Printer& printer_;
  const QString& reportFileName_;
  PassEnvironment& environment_;
  const QByteArray& encoding_;
};

void say(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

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

int runUnattended(const CommandLine& line, PrinterChoice& choice, PassEnvironment& environment) {
  Printer& printer = *choice.printer;
  QString reportFileName;
  HeadlessLandscapeBox box(printer, reportFileName, environment, line.encoding);
  try {
    const OriginalOptions options = readOriginalOptions(line, reportFileName, box, printer);
    if (!options.printRequested || reportFileName.isEmpty()) {
      say(QStringLiteral("cellprint: nothing to print without a window: give -p and -f FILE"));
      say(usageLine());
      return kExitBadCommandLine;
    }
    PrintResult result;
    {
      TerminalProgress terminal;
      PrintProgress* progress = ::isatty(STDERR_FILENO) ? &terminal : nullptr;
      if (line.page) {
        ScratchCanvas scratch;
        result = printPage(*line.page, reportFileName, printer, scratch, environment, line.encoding, progress);
      } else {
        result = printAll(reportFileName, printer, environment, true, line.encoding, progress);
      }
    }
    if (choice.fallback) {
      // Not printed on paper: the script stays, whatever -d says.
      const QString where = result.jobBegun ? QStringLiteral("the report went to %1").arg(choice.fallbackPdf)
                                            : QStringLiteral("the report has no page to print");
      say(QStringLiteral("cellprint: no printer was found (no print destination, or no print server answers); ") +
          where);
      return kExitFallbackPdf;
    }
    if (options.deleteRequested) deletePrintedScript(reportFileName);
    return kExitDone;
  } catch (const ReportError& error) {
    say(error.describe());
    return kExitReportFailed;
  }
}

}  // namespace cellprint
