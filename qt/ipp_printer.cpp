/*
 * Fills in the printer-specific half of a CUPS print from one destination's answers. The
 * constructor takes paper and margins, and later choices of paper, orientation or resolution
 * overwrite those inputs. Each such change ends in settle(), which derives the resolution, the
 * canvas's resolution and the printable area from them. sheet() and jobOptions() read the same
 * state, so the page drawn and the options sent agree.
 */
#include "qt/ipp_printer.h"

#include <cups/cups.h>

#include <QPageLayout>
#include <cmath>

#include "qt/paper_names.h"

namespace cellprint {
namespace {

// A printer that names neither a paper nor a resolution of its own.
constexpr int kUsualPrinterDpi = 300;
const QPageSize kUsualPaper(QPageSize::A4);

}  // namespace

std::unique_ptr<IppPrinter> IppPrinter::at(const QString& uri) {
  auto destination = CupsDestination::atAddress(uri);
  if (!destination) return nullptr;
  return std::make_unique<IppPrinter>(std::move(destination));
}

IppPrinter::IppPrinter(std::shared_ptr<CupsDestination> destination) : destination_(std::move(destination)) {
  if (const auto media = destination_->defaultMedia()) {
    paper_ = media->paper;
    margins_ = media->margins;
  } else {
    // With no default media reported, A4 stands in, with the destination's margins for it, or
    // default-constructed ones if it gives none.
    paper_ = kUsualPaper;
    margins_ = destination_->margins(paper_).value_or(SheetMargins{});
  }
  settle();
}

// Called here because in the base destructor destination_ is gone and virtual calls no longer
// reach this class's overrides.
IppPrinter::~IppPrinter() { abortDoc(); }

void IppPrinter::settle() {
  // The chosen resolution wins, then the printer's default, then the first it lists, then 300.
  // dpi_ must be set before the two lines below use it.
  dpi_ = chosenDpi_.value_or(destination_->defaultResolution().value_or(
      destination_->resolutions().isEmpty() ? kUsualPrinterDpi : destination_->resolutions().first()));
  canvas_.setResolution(dpi_);
  area_ = cellprint::printableArea(paper_, margins_, orientation_, dpi_);
}

void IppPrinter::setOrientation(Orientation o) {
  orientation_ = o;
  settle();
}

QString IppPrinter::paperName() const { return paperKey(paper_); }

bool IppPrinter::selectPaper(const QPageSize& paper) {
  for (const QPageSize& offered : destination_->papers()) {
    // Custom papers all share one id, so they are compared by size instead.
    const bool same = paper.id() != QPageSize::Custom ? offered.id() == paper.id() : offered.isEquivalentTo(paper);
    if (!same) continue;
    paper_ = offered;
    margins_ = destination_->margins(offered).value_or(SheetMargins{});
    settle();
    return true;
  }
  return false;
}

QStringList IppPrinter::offeredPapers() const {
  QStringList names;
  for (const QPageSize& offered : destination_->papers()) {
    const QString name = paperKey(offered);
    if (!names.contains(name)) names << name;
  }
  return names;
}

bool IppPrinter::selectResolution(int dpi) {
  // An unlisted resolution is refused and changes nothing.
  if (!destination_->resolutions().contains(dpi)) return false;
  chosenDpi_ = dpi;
  settle();
  return true;
}

QList<int> IppPrinter::offeredResolutions() const { return destination_->resolutions(); }

// The options a print on a queue carries, in the printer's own terms: the
// paper by its PWG name, one copy, landscape, and the resolution chosen.
CupsOptions IppPrinter::jobOptions() const {
  CupsOptions options;
  const QSizeF mm = paper_.size(QPageSize::Millimeter);
  // PWG sizes are whole hundredths of a millimetre: A4, 210 by 297 mm, is looked up as 21000 by
  // 29700. With no match, no media option is sent.
  if (pwg_media_t* media = pwgMediaForSize(static_cast<int>(std::lround(mm.width() * 100)),
                                           static_cast<int>(std::lround(mm.height() * 100)))) {
    options.emplace_back("media", media->pwg);
  }
  options.emplace_back("copies", "1");
  if (orientation_ == Orientation::Landscape) options.emplace_back("landscape", "");
  // Sent only for an explicit choice: 600 becomes "600dpi".
  if (chosenDpi_) options.emplace_back("printer-resolution", QByteArray::number(*chosenDpi_) + "dpi");
  return options;
}

QPageLayout IppPrinter::sheet() const {
  return QPageLayout(paper_, orientation_ == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

}  // namespace cellprint
