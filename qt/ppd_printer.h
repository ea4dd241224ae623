#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <memory>

#include "qt/cups_printer.h"

struct ppd_file_s;

namespace cellprint {

// A queue known by its PPD file alone: the one CUPS hands its filters in
// $PPD, for a filter run by a program (cupsfilter) that no print server
// describes the queue to. Its page is what the PPD marks by default: the
// paper, that paper's ImageableArea as margins (in hundredths of millimetres,
// as the print server gives them to clients), and the resolution. It takes
// no jobs of its own: its pages are written to the device the filter names.
class PpdPrinter : public CupsPrinter {
 public:
  // The printer the PPD describes, or nothing when it cannot be read.
  static std::unique_ptr<PpdPrinter> open(const QString& ppdPath, const QString& name);
  ~PpdPrinter() override;

  Orientation orientation() const override { return orientation_; }
  void setOrientation(Orientation o) override;

 protected:
  QPageSize paper() const override { return paper_; }
  SheetMargins paperMargins() const override { return margins_; }
  QList<QPageSize> papersOnOffer() const override;
  bool loadPaper(const QPageSize& offered) override;
  QList<int> otherResolutions() const override { return resolutions_; }
  CupsOptions jobOptions() const override { return {}; }

 private:
  PpdPrinter(ppd_file_s* ppd, const QString& name);
  // The paper and margins of the PPD's page size of that name.
  bool takePageSize(const char* ppdName);

  ppd_file_s* ppd_;
  QPageSize paper_;
  SheetMargins margins_;
  QList<int> resolutions_;  // the default first
  Orientation orientation_ = Orientation::Portrait;
};

}  // namespace cellprint
