#include "print_server/cups_queue_printer.h"

#include <cups/cups.h>

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cmath>

namespace cellprint {
namespace {

// Qt's print engine on CUPS keeps the options a job is sent with (those the
// print dialog set among them) under this key, as name and value pairs.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}  // namespace

std::unique_ptr<CupsQueuePrinter> CupsQueuePrinter::systemDefault() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<CupsQueuePrinter>(info);
}

std::unique_ptr<CupsQueuePrinter> CupsQueuePrinter::named(const QString& name) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull()) return nullptr;
  return std::make_unique<CupsQueuePrinter>(info);
}

CupsQueuePrinter::CupsQueuePrinter(const QPrinterInfo& info)
    : CupsPrinter(nullptr), printer_(info, QPrinter::HighResolution) {
  // Qt starts every printer on its own default paper; the destination's is the one loaded.
  const QPageSize paper = info.defaultPageSize();
  if (paper.isValid()) printer_.setPageSize(paper);
  refreshPageLayout();
}

void CupsQueuePrinter::refreshPageLayout() {
  if (!destination_ || destination_->name() != printer_.printerName()) {
    destination_ = CupsDestination::queue(printer_.printerName());
  }
  CupsPrinter::refreshPageLayout();
  // The QPrinter, which the print dialog works on, holds the whole sheet at
  // the resolution pages are laid out for; jobs draw the whole sheet too and
  // keep the margins by moving the origin, since Qt would keep the upright
  // margins in landscape as well.
  printer_.setFullPage(true);
  printer_.setResolution(pixelsPerInchY());
}

QPageSize CupsQueuePrinter::paper() const { return printer_.pageLayout().pageSize(); }

// A custom size of the queue's PPD has the margins the PPD gives every
// custom size (the print server of Debian 13 lists such a size in its media
// database with margins of its own guess); any other paper the queue's
// margins for it, else those Qt read for it.
SheetMargins CupsQueuePrinter::paperMargins() const {
  if (customPaper_ && customPaper_->isEquivalentTo(paper())) {
    if (const auto& custom = ppdPageSizes().custom) return custom->margins;
  }
  return destination_->margins(paper()).value_or(qtMinimumMargins());
}

// Those Qt read from the queue's PPD.
QList<int> CupsQueuePrinter::otherResolutions() const { return QPrinterInfo(printer_).supportedResolutions(); }

// The margins Qt read for the paper, for a destination CUPS does not describe.
SheetMargins CupsQueuePrinter::qtMinimumMargins() const {
  QPageLayout layout = printer_.pageLayout();
  layout.setOrientation(QPageLayout::Portrait);
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF mm = layout.minimumMargins();
  const auto hundredths = [](qreal v) { return static_cast<int>(std::lround(v * 100)); };
  return SheetMargins{hundredths(mm.left()), hundredths(mm.top()), hundredths(mm.right()), hundredths(mm.bottom())};
}

Orientation CupsQueuePrinter::orientation() const {
  return printer_.pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
}

void CupsQueuePrinter::setOrientation(Orientation o) {
  printer_.setPageOrientation(o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  refreshPageLayout();
}

QList<QPageSize> CupsQueuePrinter::papersOnOffer() const { return QPrinterInfo(printer_).supportedPageSizes(); }

bool CupsQueuePrinter::loadPaper(const QPageSize& offered) { return printer_.setPageSize(offered); }

// Within the range of custom sizes the queue's PPD allows.
bool CupsQueuePrinter::loadCustomPaper(const QPageSize& paper) {
  const auto& custom = ppdPageSizes().custom;
  if (!custom || !custom->takes(paper) || !printer_.setPageSize(paper)) return false;
  customPaper_ = CupsQueuePrinter::paper();
  return true;
}

void CupsQueuePrinter::readPaperNamesFrom(const QString& ppdFile) {
  ppdFile_ = ppdFile;
  ppdFileQueue_ = printer_.printerName();
  sizesOfQueue_.clear();
}

const PpdPageSizes& CupsQueuePrinter::ppdPageSizes() const {
  if (sizesOfQueue_ != printer_.printerName()) {
    sizesOfQueue_ = printer_.printerName();
    const bool fileAtHand = !ppdFile_.isEmpty() && ppdFileQueue_ == sizesOfQueue_;
    ppdSizes_ = fileAtHand     ? readPpdPageSizes(ppdFile_)
                : destination_ ? destination_->askPpdPageSizes()
                               : PpdPageSizes();
  }
  return ppdSizes_;
}

QList<NamedPaper> CupsQueuePrinter::ownPaperNames() const { return namedPapers(ppdPageSizes().papers); }

// The printer prints at the resolution the pages are laid out for.
void CupsQueuePrinter::resolutionChosen(int dpi) {
  putCupsOption(QStringLiteral("printer-resolution"), QStringLiteral("%1dpi").arg(dpi));
}

void CupsQueuePrinter::takeDialogChoices() {
  const bool sameDestination = destination_ && destination_->name() == printer_.printerName();
  if (const auto dpi = resolutionInCupsOptions()) {
    chosenDpi_ = dpi;
  } else if (!sameDestination) {
    chosenDpi_.reset();  // a resolution chosen for another printer means nothing to this one
  }
  refreshPageLayout();
}

// The resolution among the job's options ("Resolution" as a PPD names it,
// or the IPP "printer-resolution"), as "600dpi" or "600x300dpi".
std::optional<int> CupsQueuePrinter::resolutionInCupsOptions() const {
  const QStringList options = printer_.printEngine()->property(kCupsOptions).toStringList();
  static const QRegularExpression kDpi(QStringLiteral("^(\\d+)(?:x(\\d+))?dpi$"));
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] != QLatin1String("Resolution") && options[i] != QLatin1String("printer-resolution")) continue;
    const QRegularExpressionMatch match = kDpi.match(options[i + 1]);
    if (!match.hasMatch()) continue;
    const int dpi = (match.hasCaptured(2) ? match.captured(2) : match.captured(1)).toInt();
    if (dpi > 0) return dpi;
  }
  return std::nullopt;
}

void CupsQueuePrinter::putCupsOption(const QString& name, const QString& value) {
  QStringList options = printer_.printEngine()->property(kCupsOptions).toStringList();
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] == name) {
      options[i + 1] = value;
      printer_.printEngine()->setProperty(kCupsOptions, options);
      return;
    }
  }
  options << name << value;
  printer_.printEngine()->setProperty(kCupsOptions, options);
}

// The options Qt's own print engine sends with a job on CUPS: the paper by
// its key, the sides, landscape, and what the print dialog chose; and one
// copy, as the program's note on copies promises.
CupsOptions CupsQueuePrinter::jobOptions() const {
  CupsOptions options;
  const QPageLayout layout = printer_.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toUtf8());
  options.emplace_back("copies", "1");
  const bool landscape = layout.orientation() == QPageLayout::Landscape;
  switch (printer_.duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
      break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
  }
  if (landscape) options.emplace_back("landscape", "");
  // Qt draws grey itself for a printer set to grey; here the printer is asked to.
  if (printer_.colorMode() == QPrinter::GrayScale) options.emplace_back("print-color-mode", "monochrome");
  const QStringList chosen = printer_.printEngine()->property(kCupsOptions).toStringList();
  for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) options.emplace_back(chosen[i].toUtf8(), chosen[i + 1].toUtf8());
  return options;
}

}  // namespace cellprint
