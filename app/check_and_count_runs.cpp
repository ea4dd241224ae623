/*
 * Checks a script or counts its pages by way of a Report, then writes the result as text or as one
 * JSON object and returns the exit status. The report reads the script through WatchedFiles, which
 * passes calls on to the real file system, remembers a failed open or read, and throws WalkStopped
 * at the next read after a stop request. That exception and a last look at stopRequested() both
 * lead to stoppedBeforeTheEnd before a result is written, so a stopped run writes only the failure
 * object.
 */
#include "app/check_and_count_runs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "app/stop_signals.h"
#include "passes/report.h"
#include "qt/qt_canvas.h"
#include "qt/stderr_messages.h"
#include "qt/system_fonts.h"
#include "surface/file_system.h"
#include "surface/native_path.h"
#include "surface/report_error.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

// Thrown out of a walk when a signal asked the run to stop.
struct WalkStopped {};

// The script's bytes as the pass reads them, watched: whether the script was
// read to its end (a script that cannot be opened or read leaves no page
// count), and a stop request, seen between two blocks of a long script.
class WatchedFiles final : public FileSystem {
 public:
  explicit WatchedFiles(FileSystem& files) : files_(files) {}

  bool fileExists(const QString& path) override { return files_.fileExists(path); }
  std::optional<QString> otherCaseOf(const QString& path) override { return files_.otherCaseOf(path); }
  std::unique_ptr<ByteSource> openScript(const QString& path) override {
    try {
      // The source keeps a reference to unread_, so this object must outlive every source it hands
      // out.
      return std::make_unique<Source>(files_.openScript(path), unread_);
    } catch (const ReportError&) {
      // Once set, the flag stays set, even if a later open succeeds. The error still goes on to
      // the caller.
      unread_ = true;
      throw;
    }
  }
  // True when an open or a read of the script failed.
  bool unread() const { return unread_; }

 private:
  class Source final : public ByteSource {
   public:
    Source(std::unique_ptr<ByteSource> bytes, bool& unread) : bytes_(std::move(bytes)), unread_(unread) {}
    std::size_t read(char* buffer, std::size_t size) override {
      // Tested before the block is read, so a stop takes effect between blocks. The throw stands
      // outside the try and WalkStopped is no ReportError, so a stop does not mark the script as
      // unread.
      if (stopRequested()) throw WalkStopped{};
      try {
        return bytes_->read(buffer, size);
      } catch (const ReportError&) {
        unread_ = true;
        throw;
      }
    }
    void skip(std::uint64_t bytes) override { bytes_->skip(bytes); }
    std::optional<FileStamp> stamp() const override { return bytes_->stamp(); }

   private:
    std::unique_ptr<ByteSource> bytes_;
    bool& unread_;
  };

  FileSystem& files_;
  bool unread_ = false;
};

QString severityWord(Severity severity) {
  return severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

QString shownName(const Job& job) { return readablePath(job.script.path); }

void writeJson(const QJsonObject& object) {
  // QJsonObject keeps its keys sorted, so members come out in that order and not in the order they
  // were inserted.
  std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
  std::fflush(stdout);
}

// "pages" only when the script was read to its end.
void writeText(const QString& file, const CheckResult& result, bool counted) {
  for (const Finding& finding : result.findings) {
    const QString place = finding.line > 0 ? QStringLiteral("%1:%2").arg(file).arg(finding.line) : file;
    // One arg() call with all three texts fills the markers in a single pass, so a "%1" inside a
    // message is not replaced. Chained calls would replace it.
    writeLine(stdout, QStringLiteral("%1: %2: %3").arg(place, severityWord(finding.severity), finding.message));
  }
  if (result.leftOut > 0) {
    writeLine(stdout,
              QStringLiteral("%1: note: %2 more findings are counted but not listed").arg(file).arg(result.leftOut));
  }
  const QString tally = QStringLiteral("%1 errors, %2 warnings").arg(result.errors).arg(result.warnings);
  // With 4 pages, 2 errors and 1 warning this gives "4 pages, 2 errors, 1 warnings", or without a
  // full read just "2 errors, 1 warnings".
  writeLine(stdout, counted ? QStringLiteral("%1 pages, %2").arg(result.pages).arg(tally) : tally);
}

void writeCheckJson(const QString& file, const CheckResult& result, bool counted) {
  QJsonArray findings;
  for (const Finding& finding : result.findings) {
    QJsonObject object{{QStringLiteral("severity"), severityWord(finding.severity)},
                       {QStringLiteral("code"), finding.code},
                       {QStringLiteral("message"), finding.message}};
    if (finding.line > 0) object.insert(QStringLiteral("line"), static_cast<qint64>(finding.line));
    findings.append(object);
  }
  QJsonObject object{{QStringLiteral("file"), file},
                     {QStringLiteral("errors"), static_cast<qint64>(result.errors)},
                     {QStringLiteral("warnings"), static_cast<qint64>(result.warnings)},
                     {QStringLiteral("findings"), findings}};
  // A missing "pages" tells the caller that the script was not fully read; a number here would
  // look like a real count.
  if (counted) object.insert(QStringLiteral("pages"), result.pages);
  if (result.leftOut > 0) object.insert(QStringLiteral("notListed"), static_cast<qint64>(result.leftOut));
  writeJson(object);
}

// A failure of the script that ended the count: its line on standard error
// as a print gives it, and with --json the object too.
ExitStatus countFailed(const Job& job, const ReportError& error) {
  writeLine(stderr, stderrText(error.message(), error.place()));
  if (job.json) writeJsonFailure(job, error.message(), error.place().line);
  return ExitStatus::ReportFailed;
}

}  // namespace

ExitStatus runCheck(const Job& job, Printer& printer, PassEnvironment environment) {
  // Text is measured as the printer's canvas measures it: same fonts, same resolution.
  QtCanvas measure(printer.pixelsPerInchY());
  SystemFonts fonts;
  // Declared before the report and so destroyed after it, because sources the report opens refer
  // back to this object.
  WatchedFiles files(environment.files);
  ScratchCanvas scratch;
  // Only the file access is replaced; bitmaps and messages are those of the caller.
  Report report(job.script, printer, PassEnvironment{files, environment.bitmaps, environment.messages}, scratch);
  CheckResult result;
  try {
    result = report.check(CheckTools{measure, fonts});
  } catch (const WalkStopped&) {
    return stoppedBeforeTheEnd(job);
  }
  // A signal that arrives after the last read throws nothing, so it is looked for once more before
  // output begins.
  if (stopRequested()) return stoppedBeforeTheEnd(job);
  if (job.json) {
    writeCheckJson(shownName(job), result, !files.unread());
  } else {
    writeText(shownName(job), result, !files.unread());
  }
  // Warnings alone do not fail the check: 0 errors and 5 warnings is Done.
  return result.errors > 0 ? ExitStatus::ReportFailed : ExitStatus::Done;
}

ExitStatus runCount(const Job& job, Printer& printer, PassEnvironment environment) {
  // Needed here for the stop request alone; unread() is not asked, since a count that succeeds
  // always gives its pages.
  WatchedFiles files(environment.files);
  ScratchCanvas scratch;
  Report report(job.script, printer, PassEnvironment{files, environment.bitmaps, environment.messages}, scratch);
  int pages = 1;
  try {
    // A count without a value is reported as one page.
    pages = report.count(NoScriptNotice::Silent).value_or(1);
  } catch (const ReportError& error) {
    return countFailed(job, error);
  } catch (const WalkStopped&) {
    return stoppedBeforeTheEnd(job);
  }
  if (stopRequested()) return stoppedBeforeTheEnd(job);
  if (job.json) {
    writeJson(QJsonObject{{QStringLiteral("file"), shownName(job)}, {QStringLiteral("pages"), pages}});
  } else {
    writeLine(stdout, QString::number(pages));
  }
  return ExitStatus::Done;
}

void writeJsonFailure(const Job& job, const QString& message, long line) {
  QJsonObject error{{QStringLiteral("message"), message}};
  if (line > 0) error.insert(QStringLiteral("line"), static_cast<qint64>(line));
  QJsonObject object{{QStringLiteral("error"), error}};
  if (job.script.chosen()) object.insert(QStringLiteral("file"), shownName(job));
  writeJson(object);
}

ExitStatus stoppedBeforeTheEnd(const Job& job) {
  // Any kind other than Check is worded as a count, so only those two runs should call this.
  const QString what = job.kind == JobKind::Check ? QStringLiteral("check") : QStringLiteral("count");
  const QString message = QStringLiteral("the %1 was stopped by %2").arg(what, signalName(stopSignal()));
  writeLine(stderr, QStringLiteral("%1: %2").arg(shownName(job), message));
  if (job.json) writeJsonFailure(job, message);
  // By the rule of 128 plus the signal's number, SIGTERM, which is 15, gives 143.
  return stoppedBy(stopSignal());
}

}  // namespace cellprint
