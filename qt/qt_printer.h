#pragma once

#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "qt/cups_destination.h"
#include "qt/cups_job_writer.h"
#include "qt/cups_printer.h"
#include "qt/printable_area.h"
#include "qt/qt_canvas.h"

class QPrinterInfo;

namespace cellprint {

// The program-wide printer on QPrinter and CUPS. Its page is the
// destination's own: the paper chosen (the destination's default unless
// --paper or the print dialog chose another), the margins the printer keeps
// on that paper in the current orientation, and its resolution (the one
// chosen with --dpi or in the print dialog, else the destination's default).
// Cells are laid out from the top left corner of the printable area.
class QtPrinter : public CupsPrinter {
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

  int pixelsPerInchY() const override { return dpi_; }
  Orientation orientation() const override;
  void setOrientation(Orientation o) override;

  QString name() const override { return printer_.printerName(); }
  QString paperName() const override;
  const PrintableArea& printableArea() const override { return area_; }
  bool selectPaper(const QPageSize& paper) override;
  QStringList offeredPapers() const override;
  bool selectResolution(int dpi) override;
  QList<int> offeredResolutions() const override;

  // The print dialog works on this QPrinter; takeDialogChoices() then lays
  // pages out for the destination, paper, orientation and resolution chosen.
  QPrinter& qprinter() { return printer_; }
  void takeDialogChoices();

 protected:
  std::shared_ptr<CupsDestination> jobDestination() const override { return destination_; }
  QPageLayout sheet() const override;
  CupsOptions jobOptions() const override;

 private:
  // Lays the page out again for the printer's destination, paper and orientation.
  void settle();
  int destinationResolution() const;
  SheetMargins qtMinimumMargins() const;
  std::optional<int> resolutionInCupsOptions() const;
  void putCupsOption(const QString& name, const QString& value);

  QPrinter printer_;
  std::shared_ptr<CupsDestination> destination_;
  std::optional<int> chosenDpi_;
  int dpi_ = 0;
  PrintableArea area_;
};

}  // namespace cellprint
