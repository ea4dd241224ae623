#pragma once

#include <memory>

#include "print_server/cups_destination.h"
#include "print_server/cups_printer.h"

namespace cellprint {

// A printer reached by its IPP address (ipp:// or ipps://) with no queue of
// its own: driverless printing. Its page is what it says of itself: the
// paper it loads by default (or the one chosen with --paper), the margins it
// keeps on it, and its default resolution (or the one chosen with --dpi).
class IppPrinter : public CupsPrinter {
 public:
  // The printer at the address, or nothing when it does not answer, with
  // what failed in trouble.
  static std::unique_ptr<IppPrinter> at(const QString& uri, PrintServerFailure* trouble = nullptr);

  explicit IppPrinter(std::shared_ptr<CupsDestination> destination);

  Orientation orientation() const override { return orientation_; }
  void setOrientation(Orientation o) override;

 protected:
  QPageSize paper() const override { return paper_; }
  SheetMargins paperMargins() const override { return margins_; }
  QList<QPageSize> papersOnOffer() const override { return destination_->papers(); }
  bool loadPaper(const QPageSize& offered) override;
  QList<NamedPaper> ownPaperNames() const override { return destination_->namedPapers(); }
  CupsOptions jobOptions() const override;

 private:
  QPageSize paper_;
  SheetMargins margins_;
  Orientation orientation_ = Orientation::Portrait;
};

}  // namespace cellprint
