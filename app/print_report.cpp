#include "app/print_report.h"

#include "qt/stderr_messages.h"

namespace cellprint {
namespace {

// The files of a pass as they are, noting which file the script was when the
// pass opened it: -d later deletes that file and no other.
class ScriptReads final : public FileSystem {
 public:
  ScriptReads(FileSystem& files, QString script) : files_(files), script_(std::move(script)) {}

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

}  // namespace

PrintResult printReport(const Job& job, PrinterChoice& choice, Report& report, PrintProgress* progress) {
  choice.aimAt(job.script);
  if (CupsPrinter* printer = choice.cupsPrinter()) {
    printer->onJobCreated([](const CupsJobTicket& created) { writeLine(stdout, created.name()); });
  }
  report.setScript(job.script);
  report.setPrinter(choice.printer());
  const PassEnvironment environment = report.environment();
  ScriptReads reads(environment.files, job.script.path);
  const ReportEnvironmentFor watched(report, PassEnvironment{reads, environment.bitmaps, environment.messages});
  PrintResult result = job.page ? report.printPage(*job.page, progress) : report.printAll(progress);
  result.scriptRead = reads.scriptRead();
  return result;
}

}  // namespace cellprint
