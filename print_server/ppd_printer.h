#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <memory>
#include <optional>

#include "print_server/cups_printer.h"
#include "print_server/ppd_papers.h"

struct ppd_file_s;

namespace cellprint {

// A queue known by its PPD file alone: the one CUPS hands its filters in
// $PPD, for a filter run by a program (cupsfilter) that no print server
// describes the queue to. Its page is what the PPD marks by default: the
// paper, that paper's ImageableArea as margins (in hundredths of millimetres,
// as the print server gives them to clients), and the resolution. Papers are
// picked by the PPD's own names (PageSize's choices) too. It takes no jobs
// of its own: its pages are written to the device the filter names.
class PpdPrinter : public CupsPrinter {
 public:
  // The printer the PPD describes, or nothing when it cannot be read.
  static std::unique_ptr<PpdPrinter> open(const QString& ppdPath, const QString& name);

  Orientation orientation() const override { return orientation_; }
  void setOrientation(Orientation o) override;

 protected:
  QPageSize paper() const override { return paper_; }
  SheetMargins paperMargins() const override { return margins_; }
  QList<QPageSize> papersOnOffer() const override;
  bool loadPaper(const QPageSize& offered) override;
  QList<NamedPaper> ownPaperNames() const override;
  bool loadOwnPaper(const NamedPaper& named) override;
  bool loadCustomPaper(const QPageSize& paper) override;
  QList<int> otherResolutions() const override { return resolutions_; }
  CupsOptions jobOptions() const override { return {}; }

 private:
  PpdPrinter(ppd_file_s* ppd, const QString& name);
  void take(const PpdPaper& paper);

  QList<PpdPaper> papers_;
  std::optional<PpdCustomSizes> customSizes_;
  QPageSize paper_;
  SheetMargins margins_;
  QList<int> resolutions_;  // the default first
  Orientation orientation_ = Orientation::Portrait;
};

}  // namespace cellprint
