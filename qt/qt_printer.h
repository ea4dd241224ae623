#pragma once

#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "qt/cups_destination.h"
#include "qt/printable_area.h"
#include "qt/qt_canvas.h"
#include "surface/printer.h"

class QPrinterInfo;

namespace cellprint {

// The program-wide printer on QPrinter and CUPS. Its page is the
// destination's own: the paper chosen (the destination's default unless
// --paper or the print dialog chose another), the margins the printer keeps
// on that paper in the current orientation, and its resolution (the one
// chosen with --dpi or in the print dialog, else the destination's default).
// Cells are laid out from the top left corner of the printable area.
class QtPrinter : public Printer {
 public:
  // The system's default destination, or nothing when there is none (no
  // destination, or no print server answers).
  static std::unique_ptr<QtPrinter> systemDefault();
  // The named destination, or nothing when the print system does not know it.
  static std::unique_ptr<QtPrinter> named(const QString& name);
  // Whether the print server CUPS is set to use answers at all.
  static bool printServerAnswers();

  explicit QtPrinter(const QPrinterInfo& info);
  ~QtPrinter() override;

  int pixelsPerInchX() const override { return dpi_; }
  int pixelsPerInchY() const override { return dpi_; }
  int pageWidth() const override { return area_.width(); }
  int pageHeight() const override { return area_.height(); }
  Orientation orientation() const override;
  void setOrientation(Orientation o) override;

  Canvas& canvas() override { return canvas_; }
  void beginDoc() override;
  void newPage() override;
  void endDoc() override;
  void abortDoc() override;
  bool jobOpen() const override { return painter_ != nullptr; }

  QString name() const { return printer_.printerName(); }
  // The paper's short name, as --paper takes it ("A4", "Letter").
  QString paperName() const;
  const PrintableArea& printableArea() const { return area_; }

  // --paper: that paper on this printer; false when the printer does not offer it.
  bool selectPaper(const QPageSize& paper);
  QStringList offeredPapers() const;
  // --dpi: that resolution; false when the printer does not offer it.
  bool selectResolution(int dpi);
  QList<int> offeredResolutions() const;

  // The print dialog works on this QPrinter; takeDialogChoices() then lays
  // pages out for the destination, paper, orientation and resolution chosen.
  QPrinter& qprinter() { return printer_; }
  void takeDialogChoices();

 private:
  // Lays the page out again for the printer's destination, paper and orientation.
  void settle();
  int destinationResolution() const;
  SheetMargins qtMinimumMargins() const;
  std::optional<int> resolutionInCupsOptions() const;
  void putCupsOption(const QString& name, const QString& value);

  QPrinter printer_;
  QtCanvas canvas_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<CupsDestination> destination_;
  std::optional<int> chosenDpi_;
  int dpi_ = 0;
  PrintableArea area_;
};

}  // namespace cellprint
