#pragma once

#include <memory>
#include <optional>

#include "qt/cups_destination.h"
#include "qt/cups_printer.h"
#include "qt/qt_canvas.h"

namespace cellprint {

// A printer reached by its IPP address (ipp:// or ipps://) with no queue of
// its own: driverless printing. Its page is what it says of itself: the
// paper it loads by default (or the one chosen with --paper), the margins it
// keeps on it, and its default resolution (or the one chosen with --dpi).
class IppPrinter : public CupsPrinter {
 public:
  // The printer at the address, or nothing when it does not answer.
  static std::unique_ptr<IppPrinter> at(const QString& uri);

  explicit IppPrinter(std::shared_ptr<CupsDestination> destination);
  ~IppPrinter() override;

  int pixelsPerInchY() const override { return dpi_; }
  Orientation orientation() const override { return orientation_; }
  void setOrientation(Orientation o) override;

  QString name() const override { return destination_->name(); }
  QString paperName() const override;
  const PrintableArea& printableArea() const override { return area_; }
  bool selectPaper(const QPageSize& paper) override;
  QStringList offeredPapers() const override;
  bool selectResolution(int dpi) override;
  QList<int> offeredResolutions() const override;

 protected:
  std::shared_ptr<CupsDestination> jobDestination() const override { return destination_; }
  QPageLayout sheet() const override;
  CupsOptions jobOptions() const override;

 private:
  void settle();

  std::shared_ptr<CupsDestination> destination_;
  QPageSize paper_;
  SheetMargins margins_;
  Orientation orientation_ = Orientation::Portrait;
  std::optional<int> chosenDpi_;
  int dpi_ = 0;
  PrintableArea area_;
};

}  // namespace cellprint
