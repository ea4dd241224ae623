/*
 * Lends the job writer's painter to the canvas for the length of a job, moved so that drawing
 * starts at the printable area's corner.
 */
#include "qt/cups_printer.h"

#include "surface/report_error.h"

namespace cellprint {

void CupsPrinter::beginDoc() {
  QPainter& painter = jobs_.begin(jobDestination(), sheet(), pixelsPerInchY(), jobOptions());
  // Device pixels from the top left corner of the printable area.
  painter.translate(printableArea().margins.left(), printableArea().margins.top());
  canvas_.attach(&painter);
}

void CupsPrinter::newPage() {
  if (!jobs_.open()) return;
  if (!jobs_.newPage()) {
    abortDoc();
    throw ReportError(QStringLiteral("Printer '%1' cannot begin a new page").arg(name()), Failure::Output);
  }
}

void CupsPrinter::endDoc() {
  if (!jobs_.open()) return;
  // Detached first, because end() destroys the painter the canvas points to.
  canvas_.attach(nullptr);
  jobs_.end();
}

void CupsPrinter::abortDoc() {
  if (!jobs_.open()) return;
  canvas_.attach(nullptr);
  jobs_.abort();
}

}  // namespace cellprint
