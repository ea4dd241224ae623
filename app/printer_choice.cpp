#include "app/printer_choice.h"

#include <cups/cups.h>

#include <QFileInfo>
#include <QPrinterInfo>

#include "app/command_line.h"
#include "app/fallback_pdf.h"
#include "qt/ipp_printer.h"
#include "qt/paper_names.h"
#include "qt/print_server_probe.h"
#include "qt/server_exchange.h"
#include "surface/native_path.h"

namespace cellprint {
namespace {

std::unique_ptr<FileTargetPrinter> fileTarget(FileTargetPrinter::Kind kind, const QString& path,
                                              const PrinterRequest& request) {
  std::optional<QPageSize> paper;
  if (request.paperName) paper = pageSizeByName(*request.paperName);
  return std::make_unique<FileTargetPrinter>(kind, path, paper, request.dpi);
}

// A printer with --paper or --dpi takes them only when it offers them; a
// refusal lists what it offers.
std::variant<PrinterChoice, PrinterRefusal> onPrinter(std::unique_ptr<CupsPrinter> queue,
                                                      const PrinterRequest& request) {
  if (request.paperName && queue->selectPaperNamed(*request.paperName) != CupsPrinter::PaperPick::Loaded) {
    return PrinterRefusal{
        QStringLiteral("printer '%1' has no paper '%2'; it offers %3")
            .arg(queue->name(), *request.paperName, queue->offeredPapers().join(QStringLiteral(", "))),
        ExitStatus::BadCommandLine};
  }
  if (request.dpi && !queue->selectResolution(*request.dpi)) {
    QStringList offered;
    for (int dpi : queue->offeredResolutions()) offered << QString::number(dpi);
    return PrinterRefusal{QStringLiteral("printer '%1' does not print at %2 dpi; it offers %3 dpi")
                              .arg(queue->name())
                              .arg(*request.dpi)
                              .arg(offered.join(QStringLiteral(", "))),
                          ExitStatus::BadCommandLine};
  }
  return PrinterChoice(std::move(queue));
}

// Names the printers there are, so a caller can mend its configuration.
QString unknownPrinter(const QString& name) {
  const QStringList here = QPrinterInfo::availablePrinterNames();
  if (here.isEmpty()) return QStringLiteral("unknown printer '%1'; there are no printers here").arg(name);
  return QStringLiteral("unknown printer '%1'; printers here: %2").arg(name, here.join(QStringLiteral(", ")));
}

// Qt asks the print server on libcups' own connection, which no limit of
// ours reaches; the server has just answered our probe, so it should answer
// Qt too. Should it freeze in between, the run ends all the same, with the
// message the probe would have given, once the limit has passed by a margin.
void lastResortFor(ServerExchange& qtCalls, const QString& printer) {
  qtCalls.setLastWords(QStringLiteral("cellprint: %1 does not answer (print server %2: no reply in %3 s)")
                           .arg(printer, printServerName())
                           .arg(serverTimeout()));
}

QString orientationWord(Orientation orientation) {
  return orientation == Orientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
}

}  // namespace

PrinterChoice::PrinterChoice(std::unique_ptr<CupsPrinter> printer) : cups_(std::move(printer)) {}

PrinterChoice::PrinterChoice(std::unique_ptr<FileTargetPrinter> files, bool fallback,
                             QStringList printersWithoutDefault)
    : files_(std::move(files)), fallback_(fallback), printersWithoutDefault_(std::move(printersWithoutDefault)) {
  // The PDF beside the script has a name of our making: a link there is replaced, not written through.
  if (fallback_) files_->setNameOrigin(NameOrigin::Derived);
}

Printer& PrinterChoice::printer() {
  if (cups_) return *cups_;
  return *files_;
}

const Printer& PrinterChoice::printer() const {
  if (cups_) return *cups_;
  return *files_;
}

const QString& PrinterChoice::fallbackPdf() const {
  static const QString none;
  return fallback_ ? files_->path() : none;
}

QString PrinterChoice::noDefaultMessage() const {
  return QStringLiteral("no default printer; printers here: %1; name one with --printer")
      .arg(printersWithoutDefault_.join(QStringLiteral(", ")));
}

QString PrinterChoice::fallbackNote() const {
  const Printer& page = printer();
  const QString why = noDefault() ? QStringLiteral("no default printer (printers here: %1)")
                                        .arg(printersWithoutDefault_.join(QStringLiteral(", ")))
                                  : QStringLiteral("no printer was found");
  return QStringLiteral("%1; pages are laid out as in a PDF: %2, %3, %4 dpi")
      .arg(why, files_->paperName(), orientationWord(page.orientation()))
      .arg(page.pixelsPerInchY());
}

void PrinterChoice::takeQueue(std::unique_ptr<CupsPrinter> queue) {
  // The file target stays alive: nothing drawing on it is left dangling.
  cups_ = std::move(queue);
  fallback_ = false;
  printersWithoutDefault_.clear();
}

void PrinterChoice::aimAt(const ScriptSource& script) {
  // The job and the PDF are titled with the script's file name, readable
  // whatever bytes it is made of.
  const QString title = readablePath(QFileInfo(script.path).fileName());
  if (cups_) cups_->setJobTitle(title);
  if (files_) files_->setDocumentTitle(title);
  if (fallback_) files_->setPath(fallbackPdfPath(script.path));
}

QString PrinterChoice::describe() const {
  const Printer& page = printer();
  QString where;
  QString paper;
  QPoint origin;
  if (cups_) {
    where = QStringLiteral("printer %1").arg(cups_->name());
    paper = cups_->paperName();
    origin = QPoint(cups_->printableArea().margins.left(), cups_->printableArea().margins.top());
  } else {
    const bool pdf = files_->kind() == FileTargetPrinter::Kind::Pdf;
    where = QStringLiteral("%1 %2").arg(pdf ? QStringLiteral("PDF file") : QStringLiteral("PNG files"), files_->path());
    if (fallback_) where += QStringLiteral(" (no printer was found)");
    paper = files_->paperName();
  }
  return QStringLiteral("%1, %2, %3, %4 dpi, printable area %5 x %6 pixels from %7,%8")
      .arg(where, paper, orientationWord(page.orientation()))
      .arg(page.pixelsPerInchY())
      .arg(page.pageWidth())
      .arg(page.pageHeight())
      .arg(origin.x())
      .arg(origin.y());
}

std::variant<PrinterChoice, PrinterRefusal> choosePrinter(const Job& job) {
  setServerTimeout(job.serverTimeoutSeconds);
  const PrinterRequest& request = job.printer;
  switch (request.kind) {
    case PrinterRequest::Kind::PdfFile:
      return PrinterChoice(fileTarget(FileTargetPrinter::Kind::Pdf, request.target, request));
    case PrinterRequest::Kind::PngFiles:
      return PrinterChoice(fileTarget(FileTargetPrinter::Kind::Png, request.target, request));
    case PrinterRequest::Kind::Queue:
      if (CupsDestination::isAddress(request.target)) {
        PrintServerFailure trouble;
        if (auto printer = IppPrinter::at(request.target, &trouble)) return onPrinter(std::move(printer), request);
        return PrinterRefusal{trouble.message(), ExitStatus::ReportFailed};
      }
      {
        // A print server that does not answer is told apart from one that
        // does not know the queue.
        const QString printer = QStringLiteral("printer '%1'").arg(request.target);
        const ServerProbe probe = probePrintServer(request.target);
        if (probe.outcome != ServerProbe::Outcome::Answered) {
          return PrinterRefusal{unansweredProbe(request.target, probe).message(), ExitStatus::ReportFailed};
        }
        ServerExchange qtCalls(nullptr);
        lastResortFor(qtCalls, printer);
        if (auto queue = CupsQueuePrinter::named(request.target)) return onPrinter(std::move(queue), request);
        return PrinterRefusal{unknownPrinter(request.target), ExitStatus::BadCommandLine};
      }
    case PrinterRequest::Kind::SystemDefault: break;
  }
  // The PDF beside the script is for a system with no printer at all: no
  // print server, or one without any destination; a server that does not
  // answer is a failure. Printers without a default one are named, for the
  // unattended print to refuse.
  const QString printer = QStringLiteral("the default printer");
  const ServerProbe probe = probePrintServer(QString());
  if (probe.outcome != ServerProbe::Outcome::Answered && probe.outcome != ServerProbe::Outcome::NoServer) {
    return PrinterRefusal{unansweredProbe(QString(), probe).message(), ExitStatus::ReportFailed};
  }
  QStringList printersHere;
  if (probe.outcome == ServerProbe::Outcome::Answered) {
    ServerExchange qtCalls(nullptr);
    lastResortFor(qtCalls, printer);
    if (auto queue = CupsQueuePrinter::systemDefault()) return onPrinter(std::move(queue), request);
    // Printers without a default one: the caller meant one of them.
    printersHere = QPrinterInfo::availablePrinterNames();
  }
  // The PDF beside the script takes Qt's paper names, as --pdf does.
  if (request.paperName && !pageSizeByName(*request.paperName).isValid()) {
    return PrinterRefusal{unknownPaperSize(*request.paperName), ExitStatus::BadCommandLine};
  }
  return PrinterChoice(fileTarget(FileTargetPrinter::Kind::Pdf, fallbackPdfPath(job.script.path), request),
                       /*fallback=*/true, printersHere);
}

}  // namespace cellprint
