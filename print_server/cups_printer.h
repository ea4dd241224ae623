#pragma once

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "print_server/cups_destination.h"
#include "print_server/cups_job_upload.h"
#include "qt/paper_names.h"
#include "qt/printable_area.h"
#include "qt/qt_canvas.h"
#include "surface/printer.h"

namespace cellprint {

// A printer that takes CUPS jobs: a queue, or a printer reached by its IPP
// address. Pages are laid out on its printable area at its resolution (the
// one chosen, else the destination's default), from the top left corner of
// that area. Each job is a PDF of whole sheets, in the paper and orientation
// printed, drawn here and streamed to the destination page by page as Qt
// writes it.
class CupsPrinter : public Printer {
 public:
  ~CupsPrinter() override;

  int pixelsPerInchX() const override { return dpi_; }
  int pixelsPerInchY() const override { return dpi_; }
  int pageWidth() const override { return area_.width(); }
  int pageHeight() const override { return area_.height(); }
  Canvas& canvas() override { return canvas_; }
  void beginDoc() override;
  void newPage() override;
  void endDoc() override;
  void abortDoc() override;
  bool jobOpen() const override { return painter_ != nullptr; }

  // The queue's name or the printer's address.
  QString name() const { return destination_ ? destination_->name() : nameWithoutDestination_; }
  // The paper's short name, as --paper takes it ("A4", "Letter").
  QString paperName() const;
  const PrintableArea& printableArea() const { return area_; }

  // What became of a paper asked for by name.
  enum class PaperPick {
    Loaded,      // the printer offers it and loaded it
    NotOffered,  // the name gives a size the printer does not offer
    Unknown,     // neither the printer nor any standard knows the name
  };
  // --paper, and a job's PageSize or media: the paper of that name, as the
  // printer's own names (a queue's PPD page sizes, an IPP printer's PWG
  // names) give it, else as a standard name gives it (PWG, PPD, Qt's), all
  // without regard to case; of a list ("a4,tray1") the first word that names
  // a paper.
  PaperPick selectPaperNamed(const QString& name);
  // That paper by its size, or as a custom size where the printer takes
  // them; false when the printer does not offer it.
  bool selectPaper(const QPageSize& paper);
  // The names of the papers on offer, as --paper takes them: the printer's
  // own, else Qt's.
  QStringList offeredPapers() const;
  // --dpi: that resolution; false when the printer does not offer it.
  bool selectResolution(int dpi);
  QList<int> offeredResolutions() const;

  // Jobs are titled with this (the script's file name).
  void setJobTitle(const QString& title) { jobTitle_ = title; }
  // Called once a job exists on the destination, before its first page is drawn.
  using JobCreated = std::function<void(const CupsJobTicket&)>;
  void onJobCreated(JobCreated callback) { jobCreated_ = std::move(callback); }
  // The print server's own filter: jobs are not sent but written whole to
  // this device, the PDF the rest of the queue's filters take on. The device
  // stays the caller's and open.
  void writeJobsTo(QIODevice* device) { jobDevice_ = device; }
  // The last job that was sent whole.
  const std::optional<CupsJobTicket>& lastJob() const { return lastJob_; }
  // The number of a job that was withdrawn while it was sent but whose
  // cancel the print server did not answer: it may still print.
  std::optional<int> unansweredCancel() const { return unansweredCancel_; }

 protected:
  explicit CupsPrinter(std::shared_ptr<CupsDestination> destination) : destination_(std::move(destination)) {}

  // Lays the page out again for the resolution, paper, margins and
  // orientation; every change of one of them ends here.
  virtual void refreshPageLayout();

  // The paper loaded, and the margins the printer keeps on it, upright.
  virtual QPageSize paper() const = 0;
  virtual SheetMargins paperMargins() const = 0;
  // The papers the printer offers, and loading one of them; false when the
  // printer refuses it.
  virtual QList<QPageSize> papersOnOffer() const = 0;
  virtual bool loadPaper(const QPageSize& offered) = 0;
  // The printer's own names for the papers it offers, in its order; none
  // when it names them by size alone.
  virtual QList<NamedPaper> ownPaperNames() const { return {}; }
  // Loads a paper picked by one of those names: by default, the paper on
  // offer of its size.
  virtual bool loadOwnPaper(const NamedPaper& named) { return loadBySize(named.paper); }
  // Loads a paper of a size none on offer has, where the printer takes sheets
  // of any size in a range (a PPD's CustomPageSize); false where it does not.
  virtual bool loadCustomPaper(const QPageSize& /*paper*/) { return false; }
  // Resolutions known otherwise for a destination that names none of its own.
  virtual QList<int> otherResolutions() const { return {}; }
  // Told of a resolution chosen with --dpi, before the page is laid out for it.
  virtual void resolutionChosen(int /*dpi*/) {}
  // The options a job is sent with.
  virtual CupsOptions jobOptions() const = 0;

  // None for a queue known by its PPD file alone, which takes no jobs here.
  std::shared_ptr<CupsDestination> destination_;
  QString nameWithoutDestination_;
  std::optional<int> chosenDpi_;

 private:
  // Loads the paper on offer that is this one: a standard paper by its id,
  // another by its size.
  bool loadBySize(const QPageSize& paper);
  // The resolution pages are laid out at when none was chosen.
  int usualResolution() const;
  // The sheet as it is printed: the whole sheet is the page, in the paper
  // and orientation printed.
  QPageLayout sheet() const;
  void closePainter();

  int dpi_ = 0;
  PrintableArea area_;
  QtCanvas canvas_;

  QString jobTitle_;
  JobCreated jobCreated_;
  std::optional<CupsJobTicket> lastJob_;
  std::optional<int> unansweredCancel_;
  QIODevice* jobDevice_ = nullptr;
  // The open job: on the destination, the PDF it is fed, and the painter on it.
  std::unique_ptr<CupsJobUpload> upload_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace cellprint
