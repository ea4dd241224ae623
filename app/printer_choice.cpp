#include "app/printer_choice.h"

#include <cups/cups.h>

#include <QFileInfo>
#include <QPrinterInfo>

#include "app/command_line.h"
#include "app/fallback_pdf.h"
#include "app/print_messages.h"
#include "print_server/ipp_printer.h"
#include "print_server/ppd_printer.h"
#include "print_server/print_server_probe.h"
#include "print_server/server_exchange.h"
#include "qt/paper_names.h"
#include "qt/stderr_messages.h"
#include "surface/native_path.h"

namespace cellprint {
namespace {

std::unique_ptr<FileTargetPrinter> fileTarget(FileTargetPrinter::Kind kind, const QString& path,
                                              const PrinterRequest& request) {
  std::optional<QPageSize> paper;
  if (request.paperName) paper = pageSizeByName(*request.paperName);
  return std::make_unique<FileTargetPrinter>(kind, path, paper, request.dpi);
}

// A paper or resolution the printer does not offer: refused with what it
// offers, or, for a print job's options, noted while the printer keeps its own.
std::variant<ChosenPrinter, PrinterRefusal> onPrinter(std::unique_ptr<CupsPrinter> queue,
                                                      const PrinterRequest& request) {
  const bool refuse = request.misfit == PrinterRequest::Misfit::Refuse;
  QStringList notes;
  if (request.paperName) {
    const CupsPrinter::PaperPick pick = queue->selectPaperNamed(*request.paperName);
    if (pick != CupsPrinter::PaperPick::Loaded && refuse) {
      return PrinterRefusal{
          QStringLiteral("printer '%1' has no paper '%2'; it offers %3")
              .arg(queue->name(), *request.paperName, queue->offeredPapers().join(QStringLiteral(", "))),
          ExitStatus::BadCommandLine};
    }
    if (pick == CupsPrinter::PaperPick::Unknown) {
      notes << QStringLiteral("media '%1' names no paper size; the queue's paper %2 is used")
                   .arg(*request.paperName, queue->paperName());
    } else if (pick == CupsPrinter::PaperPick::NotOffered) {
      notes << QStringLiteral("the queue offers no paper '%1'; its paper %2 is used")
                   .arg(*request.paperName, queue->paperName());
    }
  }
  const bool dpiAsked = request.dpi || !request.dpiWords.isEmpty();
  if (dpiAsked && !(request.dpi && queue->selectResolution(*request.dpi))) {
    if (refuse) {
      QStringList offered;
      for (int dpi : queue->offeredResolutions()) offered << QString::number(dpi);
      return PrinterRefusal{QStringLiteral("printer '%1' does not print at %2 dpi; it offers %3 dpi")
                                .arg(queue->name())
                                .arg(request.dpi.value_or(0))
                                .arg(offered.join(QStringLiteral(", "))),
                            ExitStatus::BadCommandLine};
    }
    notes << QStringLiteral("the queue offers no resolution '%1'; its own %2 dpi is used")
                 .arg(request.dpiWords.isEmpty() ? QString::number(request.dpi.value_or(0)) : request.dpiWords)
                 .arg(queue->pixelsPerInchY());
  }
  ChosenPrinter choice(std::move(queue));
  choice.setNotes(std::move(notes));
  return choice;
}

// The queue of a job the print server runs this filter for, as the server
// describes it, as a print with --printer QUEUE on the server has it; else as
// the queue's PPD file describes it (cupsfilter runs filters without a server).
std::unique_ptr<CupsPrinter> jobQueuePrinter(const PrinterRequest& request) {
  if (!request.target.isEmpty()) {
    if (auto described = CupsQueuePrinter::named(request.target)) {
      // The job's PageSize is a name of this PPD's.
      if (!request.ppdFile.isEmpty()) described->readPaperNamesFrom(request.ppdFile);
      return described;
    }
  }
  if (request.ppdFile.isEmpty()) return nullptr;
  return PpdPrinter::open(request.ppdFile,
                          request.target.isEmpty() ? QStringLiteral("PPD %1").arg(request.ppdFile) : request.target);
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
void endRunIfQtCallsFreeze(ServerExchange& qtCalls, const QString& printer) {
  qtCalls.setMessageWhenFrozen(stderrText(QStringLiteral("%1 does not answer (print server %2: no reply in %3 s)")
                                              .arg(printer, printServerName())
                                              .arg(serverTimeout()),
                                          {}));
}

QString orientationWord(Orientation orientation) {
  return orientation == Orientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
}

// The printer the job asks for, before it takes the job's orientation.
std::variant<ChosenPrinter, PrinterRefusal> printerAsked(const Job& job) {
  const PrinterRequest& request = job.printerRequest;
  switch (request.kind) {
    case PrinterRequest::Kind::JobQueue:
      if (auto printer = jobQueuePrinter(request)) return onPrinter(std::move(printer), request);
      return PrinterRefusal{QStringLiteral("neither the print server nor a PPD file describes the queue '%1', so the "
                                           "report cannot be laid out for its page")
                                .arg(request.target),
                            ExitStatus::ReportFailed};
    case PrinterRequest::Kind::PdfFile:
      return ChosenPrinter(fileTarget(FileTargetPrinter::Kind::Pdf, request.target, request));
    case PrinterRequest::Kind::PngFiles:
      return ChosenPrinter(fileTarget(FileTargetPrinter::Kind::Png, request.target, request));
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
        endRunIfQtCallsFreeze(qtCalls, printer);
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
    endRunIfQtCallsFreeze(qtCalls, printer);
    if (auto queue = CupsQueuePrinter::systemDefault()) return onPrinter(std::move(queue), request);
    // Printers without a default one: the caller meant one of them.
    printersHere = QPrinterInfo::availablePrinterNames();
  }
  // The PDF beside the script takes Qt's paper names, as --pdf does.
  if (request.paperName && !pageSizeByName(*request.paperName).isValid()) {
    return PrinterRefusal{unknownPaperSize(*request.paperName), ExitStatus::BadCommandLine};
  }
  return ChosenPrinter(fileTarget(FileTargetPrinter::Kind::Pdf, fallbackPdfPath(job.script.path), request),
                       /*fallback=*/true, printersHere);
}

}  // namespace

ChosenPrinter::ChosenPrinter(std::unique_ptr<CupsPrinter> printer) : cups_(std::move(printer)) {}

ChosenPrinter::ChosenPrinter(std::unique_ptr<FileTargetPrinter> files, bool fallback,
                             QStringList printersWithoutDefault)
    : files_(std::move(files)), fallback_(fallback), printersWithoutDefault_(std::move(printersWithoutDefault)) {
  // The PDF beside the script has a name of our making: a link there is replaced, not written through.
  if (fallback_) files_->setNameOrigin(NameOrigin::Derived);
}

Printer& ChosenPrinter::printer() {
  if (cups_) return *cups_;
  return *files_;
}

const Printer& ChosenPrinter::printer() const {
  if (cups_) return *cups_;
  return *files_;
}

const QString& ChosenPrinter::fallbackPdf() const {
  static const QString none;
  return fallback_ ? files_->path() : none;
}

QString ChosenPrinter::fallbackNote() const {
  const Printer& page = printer();
  return fallbackLayoutNote(printersWithoutDefault_, files_->paperName(), orientationWord(page.orientation()),
                            page.pixelsPerInchY());
}

void ChosenPrinter::switchToQueue(std::unique_ptr<CupsPrinter> queue) {
  // The file target stays alive: nothing drawing on it is left dangling.
  cups_ = std::move(queue);
  fallback_ = false;
  printersWithoutDefault_.clear();
}

void ChosenPrinter::nameAfterScript(const ScriptSource& script) {
  // The job and the PDF are titled with the script's file name, readable
  // whatever bytes it is made of.
  const QString title = readablePath(QFileInfo(script.path).fileName());
  if (cups_) cups_->setJobTitle(title);
  if (files_) files_->setDocumentTitle(title);
  if (fallback_) files_->setPath(fallbackPdfPath(script.path));
}

QString ChosenPrinter::describe() const {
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

std::variant<ChosenPrinter, PrinterRefusal> printerForJob(const Job& job) {
  auto chosen = printerAsked(job);
  if (auto* choice = std::get_if<ChosenPrinter>(&chosen); choice && job.orientation) {
    choice->printer().setOrientation(*job.orientation);
  }
  return chosen;
}

}  // namespace cellprint
