/*
 * Reports a print run on the standard streams, the job's name on standard output and the rest on
 * standard error. The progress object exists only when standard error is a terminal, and its shown
 * flag records that a line still lacks its newline.
 */
#include "app/terminal_front.h"

#include <unistd.h>

#include <cstdio>

#include "app/command_line.h"
#include "app/print_messages.h"
#include "qt/stderr_messages.h"

namespace cellprint {

// Shown only in a terminal; redirected, standard error gets no progress.
class TerminalFront::Progress final : public PrintProgress {
 public:
  bool pageBegun(int page) override {
    // The carriage return writes each page over the one before; as no newline follows, shown notes
    // that one is owed.
    std::fprintf(stderr, "\r%s", stderrText(QStringLiteral("printing page %1").arg(page), {}).toUtf8().constData());
    std::fflush(stderr);
    shown = true;
    return true;
  }
  bool shown = false;
};

TerminalFront::TerminalFront() {
  if (::isatty(STDERR_FILENO)) progress_ = std::make_unique<Progress>();
}

TerminalFront::~TerminalFront() { endProgressLine(); }

PrintProgress* TerminalFront::progress() { return progress_.get(); }

// Clearing the flag lets ended() and then the destructor call this with only one newline written.
void TerminalFront::endProgressLine() {
  if (progress_ && progress_->shown) std::fputs("\n", stderr);
  if (progress_) progress_->shown = false;
}

void TerminalFront::describePrinter(const QString& text) { writeLine(stderr, stderrText(text, {})); }

void TerminalFront::warn(const QString& text) { writeLine(stderr, stderrText(text, {})); }

void TerminalFront::jobCreated(const CupsJobTicket& job) { writeLine(stdout, job.name()); }

void TerminalFront::ended(const PrintOutcome& outcome) {
  // Comes first so that the outcome starts on a line of its own.
  endProgressLine();
  // Printers without a default one: the caller is to name one, as with a bad option.
  if (outcome.kind == PrintOutcome::Kind::NoPrinter) {
    refuseCommandLine(noDefaultPrinterText(outcome.printersHere));
    return;
  }
  const QString line = outcomeLine(script_, outcome);
  if (!line.isEmpty()) writeLine(stderr, line);
}

}  // namespace cellprint
