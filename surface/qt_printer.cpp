/*
 * Answers questions about a printer straight from one QPrinter, keeping no copies of the values.
 * The factories look up a QPrinterInfo first and construct only on one that is not null. Width and
 * height follow the orientation, so a caller that turns the page has to read them again.
 */
#include "surface/qt_printer.h"

#include <QPageLayout>
#include <QPrinterInfo>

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

QtPrinter::QtPrinter(const QPrinterInfo& info) : printer_(info, QPrinter::HighResolution) {}

// A printer's device metrics are its resolution and printable area in the
// current orientation.
int QtPrinter::pixelsPerInchX() const { return printer_.logicalDpiX(); }
int QtPrinter::pixelsPerInchY() const { return printer_.logicalDpiY(); }
int QtPrinter::pageWidth() const { return printer_.width(); }
int QtPrinter::pageHeight() const { return printer_.height(); }

Orientation QtPrinter::orientation() const {
  // Two states are told apart: whatever the layout does not report as landscape counts as
  // portrait.
  return printer_.pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                         : Orientation::Portrait;
}

void QtPrinter::setOrientation(Orientation o) {
  printer_.setPageOrientation(o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

}  // namespace cellprint
