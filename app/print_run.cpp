#include "app/print_run.h"

#include "app/delete_printed_script.h"
#include "app/job_wait.h"
#include "app/print_messages.h"
#include "app/stop_signals.h"
#include "print_server/cups_job_state.h"
#include "qt/stderr_messages.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

using Kind = PrintOutcome::Kind;

// The files of a pass as they are, noting which file the script was when the
// pass opened it: -d later deletes that file and no other.
class FilesNotingScript final : public FileSystem {
 public:
  FilesNotingScript(FileSystem& files, QString script) : files_(files), script_(std::move(script)) {}

  bool fileExists(const QString& path) override { return files_.fileExists(path); }
  std::optional<QString> otherCaseOf(const QString& path) override { return files_.otherCaseOf(path); }

  std::unique_ptr<ByteSource> openScript(const QString& path) override {
    std::unique_ptr<ByteSource> source = files_.openScript(path);
    if (path == script_) {
      const std::optional<FileStamp> stamp = source->stamp();
      // A script opened twice is the file printed only when both were one file.
      consistent_ = consistent_ && stamp && (!opened_ || stamp == first_);
      if (!opened_) first_ = stamp;
      opened_ = true;
    }
    return source;
  }

  // The file the pass read; none when it read no regular file, or two.
  std::optional<FileStamp> scriptRead() const {
    if (!opened_ || !consistent_) return std::nullopt;
    return first_;
  }

 private:
  FileSystem& files_;
  QString script_;
  bool opened_ = false;
  bool consistent_ = true;
  std::optional<FileStamp> first_;
};

// The front hears of each job the printer makes during this print, and of
// none after it: the window's printer outlives every print's front.
class JobsToldTo {
 public:
  JobsToldTo(CupsPrinter* printer, PrintFront& front) : printer_(printer) {
    if (printer_) printer_->onJobCreated([&front](const CupsJobTicket& created) { front.jobCreated(created); });
  }
  ~JobsToldTo() {
    if (printer_) printer_->onJobCreated({});
  }
  JobsToldTo(const JobsToldTo&) = delete;
  JobsToldTo& operator=(const JobsToldTo&) = delete;

 private:
  CupsPrinter* printer_;
};

PrintOutcome ending(Kind kind, ExitStatus status) {
  PrintOutcome outcome;
  outcome.kind = kind;
  outcome.status = status;
  return outcome;
}

PrintOutcome stopped(std::optional<int> unansweredCancel) {
  PrintOutcome outcome = ending(Kind::Stopped, stoppedBy(stopSignal()));
  outcome.stopSignal = stopSignal();
  outcome.unansweredCancel = unansweredCancel;
  return outcome;
}

PrintOutcome failed(const QString& words, Place place = {}) {
  PrintOutcome outcome = ending(Kind::Failed, ExitStatus::ReportFailed);
  outcome.failure = words;
  outcome.place = std::move(place);
  return outcome;
}

// A failure that ended the pass. A stop request also ends an exchange with
// the print server early: its failure is then the stop's doing.
PrintOutcome interrupted(const ReportError& error, ChosenPrinter& choice, PrintFront& front) {
  if (stopRequested()) {
    const CupsPrinter* printer = choice.cupsPrinter();
    return stopped(printer != nullptr ? printer->unansweredCancel() : std::nullopt);
  }
  if (const auto explained = front.explain(error)) return failed(*explained);
  if (dynamic_cast<const PrintCancelled*>(&error) != nullptr) return ending(Kind::Cancelled, ExitStatus::ReportFailed);
  return failed(error.message(), error.place());
}

PrintOutcome nothingSent(const Job& job, const PrintResult& result) {
  PrintOutcome outcome = ending(Kind::NothingSent, ExitStatus::ReportFailed);
  outcome.page = job.page;
  outcome.nothingSent = !job.script.chosen()  ? NothingSent::NoScript
                        : !result.reportFound ? NothingSent::NoBeginReport
                        : job.page            ? NothingSent::NoSuchPage
                                              : NothingSent::NoPages;
  return outcome;
}

// The pages are out: where they went, and with --wait whether the job printed.
PrintOutcome sent(const Job& job, ChosenPrinter& choice, const PrintResult& result, PrintFront& front) {
  if (const auto trouble = front.deliver()) return failed(*trouble);
  PrintOutcome outcome = ending(Kind::Printed, ExitStatus::Done);
  outcome.pages = result.pages;
  outcome.page = job.page;
  if (choice.fallback()) {
    // Not printed on paper: the script stays, whatever -d says.
    outcome.kind = Kind::FallbackPdf;
    outcome.status = ExitStatus::FallbackPdf;
    outcome.fallbackPdf = choice.fallbackPdf();
    return outcome;
  }
  const CupsPrinter* printer = choice.cupsPrinter();
  if (job.waitSeconds && printer != nullptr && printer->lastJob()) {
    outcome.followedJob = *printer->lastJob();
    const JobOutcome followed = waitForJob(job.script.path, *outcome.followedJob, *job.waitSeconds);
    if (followed.status != ExitStatus::Done) {
      outcome.kind = Kind::JobNotPrinted;
      outcome.status = followed.status;
      outcome.failure = followed.message;
      return outcome;
    }
  }
  if (job.deleteAfterPrint) deletePrintedScript(job.script.path, result.scriptRead);
  return outcome;
}

PrintOutcome printAndJudge(const Job& job, ChosenPrinter& choice, Report& report, PrintFront& front) {
  // Printers without a default one: the caller meant one of them, and no
  // PDF stands in for it.
  if (choice.noDefault()) {
    PrintOutcome refused = ending(Kind::NoPrinter, ExitStatus::BadCommandLine);
    refused.printersHere = choice.printersWithoutDefault();
    return refused;
  }
  for (const QString& note : choice.notes()) front.warn(note);
  if (job.verbose) front.describePrinter(choice.describe());
  choice.nameAfterScript(job.script);
  const JobsToldTo told(choice.cupsPrinter(), front);
  report.setScript(job.script);
  report.setPrinter(choice.printer());
  const PassEnvironment environment = report.environment();
  FilesNotingScript reads(environment.files, job.script.path);
  const ReportEnvironmentFor watched(report, PassEnvironment{reads, environment.bitmaps, environment.messages});
  PrintResult result;
  try {
    result = job.page ? report.printPage(*job.page, front.progress()) : report.printAll(front.progress());
  } catch (const ReportError& error) {
    return interrupted(error, choice, front);
  }
  result.scriptRead = reads.scriptRead();
  if (!result.jobBegun) return nothingSent(job, result);
  return sent(job, choice, result, front);
}

}  // namespace

PrintOutcome endedBy(const ReportError& error, ChosenPrinter& choice, PrintFront& front) {
  PrintOutcome outcome = interrupted(error, choice, front);
  front.ended(outcome);
  return outcome;
}

PrintOutcome runPrint(const Job& job, ChosenPrinter& choice, Report& report, PrintFront& front) {
  PrintOutcome outcome = printAndJudge(job, choice, report, front);
  // A stop that came while the print was judged (or --wait followed its job)
  // ends it as stopped; the job followed is withdrawn too, so a caller that
  // gave up on it never finds it printed later.
  if (stopRequested() && outcome.kind != Kind::Stopped) {
    std::optional<int> unanswered;
    if (outcome.followedJob && !cancelJob(*outcome.followedJob)) unanswered = outcome.followedJob->id;
    outcome = stopped(unanswered);
  }
  front.ended(outcome);
  return outcome;
}

ExitStatus stoppedBeforePrint(const Job& job) {
  writeLine(stderr, stoppedText(job.script.path, stopSignal()));
  return stoppedBy(stopSignal());
}

}  // namespace cellprint
