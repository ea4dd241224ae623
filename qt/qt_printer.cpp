#include "qt/qt_printer.h"

#include <cups/cups.h>

#include <QPageLayout>
#include <QPrinterInfo>

#include "surface/report_error.h"

namespace cellprint {

std::unique_ptr<QtPrinter> QtPrinter::systemDefault() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<QtPrinter>(info);
}

std::unique_ptr<QtPrinter> QtPrinter::named(const QString& name) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull()) return nullptr;
  return std::make_unique<QtPrinter>(info);
}

bool QtPrinter::printServerAnswers() {
  http_t* server = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (server == nullptr) return false;
  httpClose(server);
  return true;
}

QtPrinter::QtPrinter(const QPrinterInfo& info)
    : printer_(info, QPrinter::HighResolution), canvas_(printer_.logicalDpiY()) {}

QtPrinter::~QtPrinter() { abortDoc(); }

// A printer's device metrics are its resolution and printable area in the
// current orientation.
int QtPrinter::pixelsPerInchX() const { return printer_.logicalDpiX(); }
int QtPrinter::pixelsPerInchY() const { return printer_.logicalDpiY(); }
int QtPrinter::pageWidth() const { return printer_.width(); }
int QtPrinter::pageHeight() const { return printer_.height(); }

Orientation QtPrinter::orientation() const {
  return printer_.pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
}

void QtPrinter::setOrientation(Orientation o) {
  printer_.setPageOrientation(o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void QtPrinter::beginDoc() {
  if (painter_) throw ReportError(QStringLiteral("Printing in progress"));
  canvas_.setResolution(printer_.logicalDpiY());
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&printer_)) {
    throw ReportError(QStringLiteral("Printer '%1' cannot begin a print job").arg(printer_.printerName()));
  }
  painter_ = std::move(painter);
  canvas_.attach(painter_.get());
}

void QtPrinter::newPage() {
  if (!painter_) return;
  if (!printer_.newPage()) {
    abortDoc();
    throw ReportError(QStringLiteral("Printer '%1' cannot begin a new page").arg(printer_.printerName()));
  }
}

void QtPrinter::endDoc() {
  if (!painter_) return;
  canvas_.attach(nullptr);
  const bool ended = painter_->end();
  painter_.reset();
  // Qt hands the finished job to CUPS on this thread and keeps the answer to
  // itself; CUPS keeps the last answer per thread, so it is asked directly.
  const ipp_status_t status = cupsLastError();
  if (!ended || printer_.printerState() == QPrinter::Error || status > IPP_STATUS_OK_CONFLICTING) {
    throw ReportError(QStringLiteral("Printer '%1' did not take the print job: %2")
                          .arg(printer_.printerName(), QString::fromUtf8(cupsLastErrorString())));
  }
}

void QtPrinter::abortDoc() {
  if (!painter_) return;
  canvas_.attach(nullptr);
  printer_.abort();
  if (painter_->isActive()) painter_->end();
  painter_.reset();
}

}  // namespace cellprint
