#include "app/unattended_print.h"

#include "app/delete_printed_script.h"
#include "app/job_wait.h"
#include "surface/native_path.h"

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

}  // namespace cellprint
