#include "app/printer_choice.h"

#include <QDir>
#include <QFileInfo>

namespace cellprint {
namespace {

std::unique_ptr<FileTargetPrinter> fileTarget(FileTargetPrinter::Kind kind, const QString& path,
                                              const PrinterRequest& request) {
  std::optional<QPageSize> paper;
  if (request.paperName) paper = pageSizeByName(*request.paperName);
  return std::make_unique<FileTargetPrinter>(kind, path, paper, request.dpi);
}

}  // namespace

PrinterChoice::PrinterChoice(std::unique_ptr<QtPrinter> queue) : queue_(std::move(queue)) {}

PrinterChoice::PrinterChoice(std::unique_ptr<FileTargetPrinter> files, bool fallback)
    : files_(std::move(files)), fallback_(fallback) {}

Printer& PrinterChoice::printer() {
  if (queue_) return *queue_;
  return *files_;
}

const Printer& PrinterChoice::printer() const {
  if (queue_) return *queue_;
  return *files_;
}

const QString& PrinterChoice::fallbackPdf() const {
  static const QString none;
  return fallback_ ? files_->path() : none;
}

void PrinterChoice::aimAt(const ScriptSource& script) {
  if (fallback_) files_->setPath(fallbackPdfPath(script.path));
}

std::variant<PrinterChoice, PrinterRefusal> choosePrinter(const Job& job) {
  const PrinterRequest& request = job.printer;
  switch (request.kind) {
    case PrinterRequest::Kind::PdfFile:
      return PrinterChoice(fileTarget(FileTargetPrinter::Kind::Pdf, request.target, request));
    case PrinterRequest::Kind::PngFiles:
      return PrinterChoice(fileTarget(FileTargetPrinter::Kind::Png, request.target, request));
    case PrinterRequest::Kind::Queue:
      if (auto queue = QtPrinter::named(request.target)) return PrinterChoice(std::move(queue));
      if (!QtPrinter::printServerAnswers()) {
        return PrinterRefusal{
            QStringLiteral("printer '%1' cannot be reached: no print server answers").arg(request.target),
            ExitStatus::ReportFailed};
      }
      return PrinterRefusal{QStringLiteral("unknown printer '%1'").arg(request.target), ExitStatus::BadCommandLine};
    case PrinterRequest::Kind::SystemDefault: break;
  }
  if (auto queue = QtPrinter::systemDefault()) return PrinterChoice(std::move(queue));
  return PrinterChoice(fileTarget(FileTargetPrinter::Kind::Pdf, fallbackPdfPath(job.script.path), request),
                       /*fallback=*/true);
}

QString fallbackPdfPath(const QString& scriptPath) {
  const QFileInfo info(scriptPath);
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  return info.dir().filePath(base + QStringLiteral(".pdf"));
}

}  // namespace cellprint
