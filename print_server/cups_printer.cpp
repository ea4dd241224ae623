#include "print_server/cups_printer.h"

#include <algorithm>

#include "qt/paper_names.h"
#include "qt/pdf_metadata.h"
#include "surface/job_open_message.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

// A printer that names no resolution of its own is taken at the most common one.
constexpr int kUsualPrinterDpi = 300;

}  // namespace

CupsPrinter::~CupsPrinter() { abortDoc(); }

void CupsPrinter::refreshPageLayout() {
  dpi_ = chosenDpi_.value_or(usualResolution());
  canvas_.setResolution(dpi_);
  // The job is a PDF: its frames are drawn to show at any resolution it is rendered at.
  canvas_.setHairlineFrames(true);
  area_ = cellprint::printableArea(paper(), paperMargins(), orientation(), dpi_);
}

// The destination's default, else the first it offers, else the first known
// otherwise, else the usual one.
int CupsPrinter::usualResolution() const {
  if (destination_) {
    if (const auto dpi = destination_->defaultResolution()) return *dpi;
    if (!destination_->resolutions().isEmpty()) return destination_->resolutions().first();
  }
  const QList<int> other = otherResolutions();
  return other.isEmpty() ? kUsualPrinterDpi : other.first();
}

QString CupsPrinter::paperName() const { return paperKey(paper()); }

bool CupsPrinter::loadBySize(const QPageSize& paper) {
  for (const QPageSize& offered : papersOnOffer()) {
    const bool same = paper.id() != QPageSize::Custom ? offered.id() == paper.id() : offered.isEquivalentTo(paper);
    if (same && loadPaper(offered)) return true;
  }
  return false;
}

bool CupsPrinter::selectPaper(const QPageSize& paper) {
  if (!loadBySize(paper) && !loadCustomPaper(paper)) return false;
  refreshPageLayout();
  return true;
}

CupsPrinter::PaperPick CupsPrinter::selectPaperNamed(const QString& name) {
  const QList<NamedPaper> own = ownPaperNames();
  for (const QString& word : name.split(QLatin1Char(','))) {
    const QString asked = word.trimmed();
    if (asked.isEmpty()) continue;
    const auto mine = std::find_if(own.begin(), own.end(), [&](const NamedPaper& named) {
      return named.name.compare(asked, Qt::CaseInsensitive) == 0;
    });
    if (mine != own.end()) {
      if (!loadOwnPaper(*mine)) return PaperPick::NotOffered;
      refreshPageLayout();
      return PaperPick::Loaded;
    }
    // A word that names no size (a tray, a colour) passes on to the next.
    if (const auto standard = paperOfStandardName(asked)) {
      return selectPaper(*standard) ? PaperPick::Loaded : PaperPick::NotOffered;
    }
  }
  return PaperPick::Unknown;
}

QStringList CupsPrinter::offeredPapers() const {
  QStringList names;
  for (const NamedPaper& named : ownPaperNames()) {
    if (!names.contains(named.name, Qt::CaseInsensitive)) names << named.name;
  }
  if (!names.isEmpty()) return names;
  for (const QPageSize& offered : papersOnOffer()) {
    const QString name = paperKey(offered);
    if (!names.contains(name)) names << name;
  }
  return names;
}

bool CupsPrinter::selectResolution(int dpi) {
  if (!offeredResolutions().contains(dpi)) return false;
  chosenDpi_ = dpi;
  resolutionChosen(dpi);
  refreshPageLayout();
  return true;
}

QList<int> CupsPrinter::offeredResolutions() const {
  if (destination_ && !destination_->resolutions().isEmpty()) return destination_->resolutions();
  return otherResolutions();
}

QPageLayout CupsPrinter::sheet() const {
  return QPageLayout(paper(), orientation() == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

// The job is created before anything is drawn, so it is named on standard
// output as soon as it exists; the PDF is laid out as Qt lays out a print on
// the destination, at the printer's resolution.
void CupsPrinter::beginDoc() {
  if (painter_) throw ReportError(QString::fromUtf8(kJobOpenMessage), Failure::ReportBegunAgain);
  lastJob_.reset();
  std::unique_ptr<CupsJobUpload> upload;
  if (!jobDevice_) {
    if (!destination_)
      throw ReportError(QStringLiteral("Printer '%1' takes no jobs here").arg(name()), Failure::Output);
    upload = std::make_unique<CupsJobUpload>(destination_, jobTitle_, jobOptions());
    if (jobCreated_) jobCreated_(upload->ticket());
  }
  QIODevice& document = upload ? upload->document() : *jobDevice_;
  auto pdf = std::make_unique<QPdfWriter>(&document);
  describePdf(*pdf, jobTitle_);
  pdf->setResolution(dpi_);
  pdf->setPageLayout(sheet());
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(pdf.get())) {
    if (upload) upload->cancel();
    // The job's document is a spool file; why it cannot be written is the reason.
    const QString why = document.errorString();
    throw ReportError(QStringLiteral("Printer '%1' cannot begin a print job: %2")
                          .arg(name(), why.isEmpty() ? QStringLiteral("its document cannot be written") : why),
                      Failure::Output);
  }
  upload_ = std::move(upload);
  pdf_ = std::move(pdf);
  painter_ = std::move(painter);
  // Device pixels from the top left corner of the printable area.
  painter_->translate(area_.margins.left(), area_.margins.top());
  canvas_.attach(painter_.get());
}

void CupsPrinter::newPage() {
  if (!painter_) return;
  canvas_.finishPage();
  if (!pdf_->newPage()) {
    abortDoc();
    throw ReportError(QStringLiteral("Printer '%1' cannot begin a new page").arg(name()), Failure::Output);
  }
}

void CupsPrinter::endDoc() {
  if (!painter_) return;
  canvas_.finishPage();
  canvas_.attach(nullptr);
  closePainter();
  if (!upload_) return;  // written to the device: the caller takes it from there
  try {
    upload_->finish();
  } catch (const ReportError&) {
    upload_.reset();
    throw;
  }
  lastJob_ = upload_->ticket();
  upload_.reset();
}

void CupsPrinter::abortDoc() {
  if (!painter_ && !upload_) return;
  canvas_.attach(nullptr);
  if (upload_) {
    upload_->cancel();
    if (upload_->cancelUnanswered()) unansweredCancel_ = upload_->ticket().id;
  }
  closePainter();
  upload_.reset();
}

void CupsPrinter::closePainter() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  pdf_.reset();
}

}  // namespace cellprint
