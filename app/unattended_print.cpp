#include "app/unattended_print.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/job_wait.h"
#include "qt/stderr_messages.h"
#include "surface/file_stamp.h"
#include "surface/native_path.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

// Why a print that sent no page sent none.
QString nothingPrinted(const Job& job, const PrintResult& result) {
  if (!result.reportFound) return QString::fromUtf8(kNoReportMessage);
  if (job.page) return QStringLiteral("the report has no page %1").arg(*job.page);
  return QStringLiteral("nothing to print");
}

}  // namespace

PrintEnding endUnattendedPrint(const Job& job, PrinterChoice& choice, const PrintResult& result) {
  using Kind = PrintEnding::Kind;
  if (!result.jobBegun) {
    // Nothing went out: no success, and the script stays whatever -d says.
    return {Kind::NothingSent, ExitStatus::ReportFailed,
            QStringLiteral("%1: %2").arg(readablePath(job.script.path), nothingPrinted(job, result)), std::nullopt};
  }
  if (choice.fallback()) {
    // Not printed on paper: the script stays, whatever -d says.
    return {Kind::FallbackPdf, ExitStatus::FallbackPdf,
            QStringLiteral("cellprint: no printer was found (no print destination, or no print server answers); the "
                           "report went to %1")
                .arg(choice.fallbackPdf()),
            std::nullopt};
  }
  PrintEnding ending;
  CupsPrinter* printer = choice.cupsPrinter();
  if (job.waitSeconds && printer != nullptr && printer->lastJob()) {
    ending.followedJob = *printer->lastJob();
    const JobOutcome outcome = waitForJob(job.script.path, *ending.followedJob, *job.waitSeconds);
    if (outcome.status != ExitStatus::Done) {
      ending.kind = Kind::JobNotPrinted;
      ending.status = outcome.status;
      ending.message = outcome.message;
      return ending;
    }
  }
  if (job.deleteAfterPrint) deletePrintedScript(job.script.path, result.scriptRead);
  return ending;
}

namespace {

// Why the file now at the name is not the one printed; empty when it is.
QString notThePrintedFile(const struct stat& now, const std::optional<FileStamp>& printed) {
  if (!printed) return QStringLiteral("it changed while it printed");
  const FileStamp stamp = stampOf(now);
  if (stamp.device != printed->device || stamp.inode != printed->inode) {
    return QStringLiteral("it was replaced while it printed");
  }
  if (stamp != *printed) return QStringLiteral("it changed while it printed");
  return {};
}

}  // namespace

bool deletePrintedScript(const QString& path, const std::optional<FileStamp>& printed) {
  // A run asked to stop keeps its script, however far the print went.
  if (stopRequested()) return false;
  const QByteArray native = nativePath(path);
  struct stat named = {};
  QString reason;
  if (::lstat(native.constData(), &named) != 0) {
    reason = QStringLiteral("it is no longer there");
  } else if (S_ISREG(named.st_mode)) {
    reason = notThePrintedFile(named, printed);
  } else if (S_ISLNK(named.st_mode)) {
    // The link goes when it still leads to the file printed; one that leads
    // to no regular file (a FIFO) goes as it always has.
    struct stat reached = {};
    if (::stat(native.constData(), &reached) != 0) {
      reason = QStringLiteral("it is no longer there");
    } else if (S_ISREG(reached.st_mode)) {
      reason = notThePrintedFile(reached, printed);
    }
  } else {
    return false;  // a device, a FIFO or a folder read as the script stays, and needs no word
  }
  if (!reason.isEmpty()) {
    writeLine(stderr, QStringLiteral("%1: not deleted: %2").arg(readablePath(path), reason));
    return false;
  }
  return ::unlink(native.constData()) == 0;
}

}  // namespace cellprint
