/*
 * Tells the course of one print in the job's log and hands its PDF on. The limits_ object watches
 * page numbers and output_; when a cap ends the print, explain() asks the same two which cap it
 * was. The deliver() method closes, checks and copies the PDF, and ended() logs the outcome.
 */
#include "app/job_log_front.h"

#include <unistd.h>

#include <cerrno>

#include "app/job_log.h"
#include "app/print_messages.h"
#include "app/unnamed_files.h"
#include "qt/disk_files.h"
#include "qt/stderr_messages.h"

namespace cellprint {
namespace {

QString temporaryFolder() { return qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")); }

}  // namespace

// The caps parameter has been moved from by the time limits_ is built, so limits_ reads the member
// caps_, which must stay declared before it.
JobLogFront::JobLogFront(QString name, JobCaps caps, BoundedOutput& output, int pdf)
    : name_(std::move(name)), caps_(std::move(caps)), output_(output), pdf_(pdf), limits_(caps_.maxPages, output) {}

void JobLogFront::describePrinter(const QString& text) { logLine("DEBUG", stderrText(text, {})); }

void JobLogFront::warn(const QString& text) { logLine("WARNING", text); }

QString JobLogFront::outputCapPassed() const {
  return QStringLiteral("the PDF grew past %1 MB, the most this print server allows (MaxOutputMegabytes in %2)")
      .arg(caps_.maxOutputMegabytes)
      .arg(caps_.settingsPath);
}

std::optional<QString> JobLogFront::explain(const ReportError&) {
  // The PDF's cap is asked about first, so it is the one named when both were passed.
  if (output_.passed()) return outputCapPassed();
  // The print was cancelled at the page past the cap.
  if (limits_.pagesPassed) {
    return QStringLiteral("the report has more than %1 pages, the most this print server allows (MaxPages in %2)")
        .arg(caps_.maxPages)
        .arg(caps_.settingsPath);
  }
  return std::nullopt;
}

std::optional<QString> JobLogFront::deliver() {
  // The order matters: the PDF is closed, then held against its cap and checked for a write error,
  // and only then rewound and copied, so nothing reaches standard output when either check fails.
  output_.close();
  if (output_.passed()) return outputCapPassed();
  if (output_.writeError() != 0) {
    return QStringLiteral("the PDF cannot be written in %1: %2")
        .arg(temporaryFolder(), systemReason(output_.writeError()));
  }
  if (::lseek(pdf_, 0, SEEK_SET) != 0 || !copyAll(pdf_, STDOUT_FILENO)) {
    return QStringLiteral("the PDF cannot be handed on: %1").arg(systemReason(errno));
  }
  return std::nullopt;
}

void JobLogFront::ended(const PrintOutcome& outcome) {
  switch (outcome.kind) {
    case PrintOutcome::Kind::Printed:
      logLine("INFO", QStringLiteral("%1: %2 pages laid out for %3").arg(name_).arg(outcome.pages).arg(printerName_));
      return;
    case PrintOutcome::Kind::Failed:
      // A failure of a script line names its line; any other names the job's script.
      logLine("ERROR", outcome.place.empty() ? QStringLiteral("%1: %2").arg(name_, outcome.failure)
                                             : placedText(outcome.failure, outcome.place));
      return;
    // Every outcome other than Printed and Failed is logged as an error too.
    default: logLine("ERROR", outcomeLine(name_, outcome));
  }
}

}  // namespace cellprint
