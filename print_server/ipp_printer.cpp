#include "print_server/ipp_printer.h"

#include <cups/cups.h>

#include <cmath>

namespace cellprint {
namespace {

// A printer that names no paper of its own.
const QPageSize kUsualPaper(QPageSize::A4);

}  // namespace

std::unique_ptr<IppPrinter> IppPrinter::at(const QString& uri, PrintServerFailure* trouble) {
  auto destination = CupsDestination::atAddress(uri, trouble);
  if (!destination) return nullptr;
  return std::make_unique<IppPrinter>(std::move(destination));
}

IppPrinter::IppPrinter(std::shared_ptr<CupsDestination> destination) : CupsPrinter(std::move(destination)) {
  if (const auto media = destination_->defaultMedia()) {
    paper_ = media->paper;
    margins_ = media->margins;
  } else {
    paper_ = kUsualPaper;
    margins_ = destination_->margins(paper_).value_or(SheetMargins{});
  }
  refreshPageLayout();
}

void IppPrinter::setOrientation(Orientation o) {
  orientation_ = o;
  refreshPageLayout();
}

bool IppPrinter::loadPaper(const QPageSize& offered) {
  paper_ = offered;
  margins_ = destination_->margins(offered).value_or(SheetMargins{});
  return true;
}

// The options a print on a queue carries, in the printer's own terms: the
// paper by its PWG name, one copy, landscape, and the resolution chosen.
CupsOptions IppPrinter::jobOptions() const {
  CupsOptions options;
  const QSizeF mm = paper_.size(QPageSize::Millimeter);
  if (pwg_media_t* media = pwgMediaForSize(static_cast<int>(std::lround(mm.width() * 100)),
                                           static_cast<int>(std::lround(mm.height() * 100)))) {
    options.emplace_back("media", media->pwg);
  }
  options.emplace_back("copies", "1");
  if (orientation_ == Orientation::Landscape) options.emplace_back("landscape", "");
  if (chosenDpi_) options.emplace_back("printer-resolution", QByteArray::number(*chosenDpi_) + "dpi");
  return options;
}

}  // namespace cellprint
