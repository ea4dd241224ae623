#include "qt/qt_printer.h"

#include <cups/cups.h>

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cmath>

#include "qt/paper_names.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

// Qt's print engine on CUPS keeps the options a job is sent with (those the
// print dialog set among them) under this key, as name and value pairs.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// A printer that names no resolution of its own is taken at the most common one.
constexpr int kUsualPrinterDpi = 300;

}  // namespace

std::unique_ptr<QtPrinter> QtPrinter::systemDefault() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<QtPrinter>(info);
}

std::unique_ptr<QtPrinter> QtPrinter::named(const QString& name) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull()) return nullptr;
  return std::make_unique<QtPrinter>(info);
}

bool QtPrinter::printServerAnswers() {
  http_t* server = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (server == nullptr) return false;
  httpClose(server);
  return true;
}

QtPrinter::QtPrinter(const QPrinterInfo& info) : printer_(info, QPrinter::HighResolution) {
  // Qt starts every printer on its own default paper; the destination's is the one loaded.
  const QPageSize paper = info.defaultPageSize();
  if (paper.isValid()) printer_.setPageSize(paper);
  settle();
}

QtPrinter::~QtPrinter() { abortDoc(); }

void QtPrinter::settle() {
  if (!destination_ || destination_->name() != printer_.printerName()) {
    destination_ = CupsDestination::queue(printer_.printerName());
  }
  dpi_ = chosenDpi_.value_or(destinationResolution());
  // The QPrinter, which the print dialog works on, holds the whole sheet at
  // the resolution pages are laid out for; jobs draw the whole sheet too and
  // keep the margins by moving the origin, since Qt would keep the upright
  // margins in landscape as well.
  printer_.setFullPage(true);
  printer_.setResolution(dpi_);
  canvas_.setResolution(dpi_);
  const QPageSize paper = printer_.pageLayout().pageSize();
  area_ =
      cellprint::printableArea(paper, destination_->margins(paper).value_or(qtMinimumMargins()), orientation(), dpi_);
}

int QtPrinter::destinationResolution() const {
  if (const auto dpi = destination_->defaultResolution()) return *dpi;
  if (!destination_->resolutions().isEmpty()) return destination_->resolutions().first();
  const QList<int> qtResolutions = QPrinterInfo(printer_).supportedResolutions();
  return qtResolutions.isEmpty() ? kUsualPrinterDpi : qtResolutions.first();
}

// The margins Qt read for the paper, for a destination CUPS does not describe.
SheetMargins QtPrinter::qtMinimumMargins() const {
  QPageLayout layout = printer_.pageLayout();
  layout.setOrientation(QPageLayout::Portrait);
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF mm = layout.minimumMargins();
  const auto hundredths = [](qreal v) { return static_cast<int>(std::lround(v * 100)); };
  return SheetMargins{hundredths(mm.left()), hundredths(mm.top()), hundredths(mm.right()), hundredths(mm.bottom())};
}

Orientation QtPrinter::orientation() const {
  return printer_.pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
}

void QtPrinter::setOrientation(Orientation o) {
  printer_.setPageOrientation(o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  settle();
}

QString QtPrinter::paperName() const { return paperKey(printer_.pageLayout().pageSize()); }

bool QtPrinter::selectPaper(const QPageSize& paper) {
  for (const QPageSize& offered : QPrinterInfo(printer_).supportedPageSizes()) {
    const bool same = paper.id() != QPageSize::Custom ? offered.id() == paper.id() : offered.isEquivalentTo(paper);
    if (same && printer_.setPageSize(offered)) {
      settle();
      return true;
    }
  }
  return false;
}

QStringList QtPrinter::offeredPapers() const {
  QStringList names;
  for (const QPageSize& offered : QPrinterInfo(printer_).supportedPageSizes()) {
    const QString name = paperKey(offered);
    if (!names.contains(name)) names << name;
  }
  return names;
}

bool QtPrinter::selectResolution(int dpi) {
  if (!offeredResolutions().contains(dpi)) return false;
  chosenDpi_ = dpi;
  // The printer prints at the resolution the pages are laid out for.
  putCupsOption(QStringLiteral("printer-resolution"), QStringLiteral("%1dpi").arg(dpi));
  settle();
  return true;
}

QList<int> QtPrinter::offeredResolutions() const {
  if (!destination_->resolutions().isEmpty()) return destination_->resolutions();
  return QPrinterInfo(printer_).supportedResolutions();
}

void QtPrinter::takeDialogChoices() {
  const bool sameDestination = destination_ && destination_->name() == printer_.printerName();
  if (const auto dpi = resolutionInCupsOptions()) {
    chosenDpi_ = dpi;
  } else if (!sameDestination) {
    chosenDpi_.reset();  // a resolution chosen for another printer means nothing to this one
  }
  settle();
}

// The resolution among the job's options ("Resolution" as a PPD names it,
// or the IPP "printer-resolution"), as "600dpi" or "600x300dpi".
std::optional<int> QtPrinter::resolutionInCupsOptions() const {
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

void QtPrinter::putCupsOption(const QString& name, const QString& value) {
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
CupsOptions QtPrinter::jobOptions() const {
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

QPageLayout QtPrinter::sheet() const {
  QPageLayout sheet = printer_.pageLayout();
  sheet.setMargins(QMarginsF(0, 0, 0, 0));
  return sheet;
}

}  // namespace cellprint
