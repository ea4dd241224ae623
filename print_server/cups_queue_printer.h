#pragma once

#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <memory>
#include <optional>

#include "print_server/cups_printer.h"
#include "print_server/ppd_papers.h"

class QPrinterInfo;

namespace cellprint {

// The program-wide printer on a CUPS queue, through a QPrinter that the print
// dialog works on. Its page is the queue's own: the paper chosen (the queue's
// default unless --paper or the print dialog chose another), the margins the
// printer keeps on that paper in the current orientation, and its resolution
// (the one chosen with --dpi or in the print dialog, else the queue's default).
class CupsQueuePrinter : public CupsPrinter {
 public:
  // The system's default destination, or nothing when there is none (no
  // destination, or no print server answers).
  static std::unique_ptr<CupsQueuePrinter> systemDefault();
  // The named destination, or nothing when the print system does not know it.
  static std::unique_ptr<CupsQueuePrinter> named(const QString& name);

  explicit CupsQueuePrinter(const QPrinterInfo& info);

  Orientation orientation() const override;
  void setOrientation(Orientation o) override;

  // The print dialog works on this QPrinter; takeDialogChoices() then lays
  // pages out for the destination, paper, orientation and resolution chosen.
  QPrinter& qprinter() { return printer_; }
  void takeDialogChoices();

  // The queue's PPD file where it lies at hand (CUPS names it to its
  // filters): its page size names are read from there instead of asked of
  // the print server.
  void readPaperNamesFrom(const QString& ppdFile);

 protected:
  // Follows the QPrinter: its destination, and the sheet at the resolution.
  void refreshPageLayout() override;
  QPageSize paper() const override;
  SheetMargins paperMargins() const override;
  QList<QPageSize> papersOnOffer() const override;
  bool loadPaper(const QPageSize& offered) override;
  bool loadCustomPaper(const QPageSize& paper) override;
  // The page sizes of the queue's PPD, read once when first needed.
  QList<NamedPaper> ownPaperNames() const override;
  QList<int> otherResolutions() const override;
  void resolutionChosen(int dpi) override;
  CupsOptions jobOptions() const override;

 private:
  SheetMargins qtMinimumMargins() const;
  std::optional<int> resolutionInCupsOptions() const;
  void putCupsOption(const QString& name, const QString& value);

  QPrinter printer_;
  QString ppdFile_;
  QString ppdFileQueue_;  // the queue that file describes
  // The page sizes of the queue's PPD, read once when first needed, per
  // queue: the print dialog may turn the printer to another.
  const PpdPageSizes& ppdPageSizes() const;
  mutable QString sizesOfQueue_;
  mutable PpdPageSizes ppdSizes_;
  std::optional<QPageSize> customPaper_;  // the custom size of the PPD loaded last
};

}  // namespace cellprint
