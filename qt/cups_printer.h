#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include "qt/cups_job_writer.h"
#include "qt/printable_area.h"
#include "qt/qt_canvas.h"
#include "surface/printer.h"

namespace cellprint {

// A printer that takes CUPS jobs: a queue, or a printer reached by its IPP
// address. Pages are laid out on its printable area at its resolution, and
// each job is a PDF of whole sheets streamed to the destination.
class CupsPrinter : public Printer {
 public:
  int pixelsPerInchX() const override { return pixelsPerInchY(); }
  int pageWidth() const override { return printableArea().width(); }
  int pageHeight() const override { return printableArea().height(); }
  Canvas& canvas() override { return canvas_; }
  void beginDoc() override;
  void newPage() override;
  void endDoc() override;
  void abortDoc() override;
  bool jobOpen() const override { return jobs_.open(); }

  // The queue's name or the printer's address.
  virtual QString name() const = 0;
  // The paper's short name, as --paper takes it ("A4", "Letter").
  virtual QString paperName() const = 0;
  virtual const PrintableArea& printableArea() const = 0;

  // --paper: that paper on this printer; false when the printer does not offer it.
  virtual bool selectPaper(const QPageSize& paper) = 0;
  virtual QStringList offeredPapers() const = 0;
  // --dpi: that resolution; false when the printer does not offer it.
  virtual bool selectResolution(int dpi) = 0;
  virtual QList<int> offeredResolutions() const = 0;

  // The jobs this printer sends: their title, the call when one is created,
  // and the last one sent.
  CupsJobWriter& jobs() { return jobs_; }

 protected:
  // Where jobs go, the sheet as it is printed, and the job's options.
  virtual std::shared_ptr<CupsDestination> jobDestination() const = 0;
  virtual QPageLayout sheet() const = 0;
  virtual CupsOptions jobOptions() const = 0;

  QtCanvas canvas_;
  CupsJobWriter jobs_;
};

}  // namespace cellprint
