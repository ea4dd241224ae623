#include "app/printer_choice.h"

#include <QDir>
#include <QFileInfo>

#include "surface/file_target.h"
#include "surface/qt_printer.h"

namespace cellprint {

PrinterChoice choosePrinter(const CommandLine& line) {
  PrinterChoice choice;
  const QPageSize paper = pageSizeByName(line.paperName);
  if (!line.pdfPath.isEmpty()) {
    choice.printer = std::make_unique<FileTargetPrinter>(FileTargetPrinter::Kind::Pdf, line.pdfPath, paper, line.dpi);
  } else if (!line.pngPattern.isEmpty()) {
    choice.printer =
        std::make_unique<FileTargetPrinter>(FileTargetPrinter::Kind::Png, line.pngPattern, paper, line.dpi);
  } else if (!line.printerName.isEmpty()) {
    choice.printer = QtPrinter::named(line.printerName);
    if (!choice.printer && !QtPrinter::printServerAnswers()) {
      choice.error = QStringLiteral("printer '%1' cannot be reached: no print server answers").arg(line.printerName);
      choice.errorStatus = 1;
    } else if (!choice.printer) {
      choice.error = QStringLiteral("unknown printer '%1'").arg(line.printerName);
    }
  } else {
    choice.printer = QtPrinter::systemDefault();
    if (!choice.printer) {
      choice.fallback = true;
      choice.fallbackPdf = fallbackPdfPath(line.reportFileName());
      choice.printer =
          std::make_unique<FileTargetPrinter>(FileTargetPrinter::Kind::Pdf, choice.fallbackPdf, paper, line.dpi);
    }
  }
  return choice;
}

QString fallbackPdfPath(const QString& scriptPath) {
  const QFileInfo info(scriptPath);
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  return info.dir().filePath(base + QStringLiteral(".pdf"));
}

}  // namespace cellprint
