#include "qt/ppd_printer.h"

// The PPD interface of libcups is the one way to read a queue's PPD file;
// it is marked deprecated in favour of asking a print server, which is
// exactly what this printer is for when there is none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <QSize>

#include "qt/cups_filter_options.h"

namespace cellprint {
namespace {

// Points to hundredths of millimetres, rounded as the print server rounds
// the margins it gives clients.
int hundredthsOfMm(float points) { return static_cast<int>((points * 2540 + 36) / 72); }

// A PPD page size as Qt takes one from a queue's PPD: whole points, and a
// standard paper known by its own id.
QPageSize pageSizeOf(const ppd_size_t& size) {
  return QPageSize(QSize(qRound(size.width), qRound(size.length)), QString::fromUtf8(size.name), QPageSize::FuzzyMatch);
}

}  // namespace

std::unique_ptr<PpdPrinter> PpdPrinter::open(const QString& ppdPath, const QString& name) {
  ppd_file_t* ppd = ppdOpenFile(ppdPath.toLocal8Bit().constData());
  if (!ppd) return nullptr;
  ppdMarkDefaults(ppd);
  std::unique_ptr<PpdPrinter> printer(new PpdPrinter(ppd, name));
  if (printer->paper_.isValid()) return printer;
  return nullptr;  // a PPD without a page size describes no page
}

PpdPrinter::PpdPrinter(ppd_file_s* ppd, const QString& name) : CupsPrinter(nullptr), ppd_(ppd) {
  nameWithoutDestination_ = name;
  if (ppd_size_t* marked = ppdPageSize(ppd_, nullptr)) takePageSize(marked->name);
  if (ppd_option_t* option = ppdFindOption(ppd_, "Resolution")) {
    const ppd_choice_t* marked = ppdFindMarkedChoice(ppd_, "Resolution");
    if (marked) {
      if (const auto dpi = verticalDpi(marked->choice)) resolutions_ << *dpi;
    }
    for (int i = 0; i < option->num_choices; ++i) {
      const auto dpi = verticalDpi(option->choices[i].choice);
      if (dpi && !resolutions_.contains(*dpi)) resolutions_ << *dpi;
    }
  } else if (ppd_attr_t* fallback = ppdFindAttr(ppd_, "DefaultResolution", nullptr)) {
    if (const auto dpi = verticalDpi(fallback->value)) resolutions_ << *dpi;
  }
  settle();
}

PpdPrinter::~PpdPrinter() { ppdClose(ppd_); }

void PpdPrinter::setOrientation(Orientation o) {
  orientation_ = o;
  settle();
}

bool PpdPrinter::takePageSize(const char* ppdName) {
  ppd_size_t* size = ppdPageSize(ppd_, ppdName);
  if (!size) return false;
  paper_ = pageSizeOf(*size);
  margins_ = SheetMargins{hundredthsOfMm(size->left), hundredthsOfMm(size->length - size->top),
                          hundredthsOfMm(size->width - size->right), hundredthsOfMm(size->bottom)};
  return true;
}

QList<QPageSize> PpdPrinter::papersOnOffer() const {
  QList<QPageSize> papers;
  for (int i = 0; i < ppd_->num_sizes; ++i) {
    const QPageSize paper = pageSizeOf(ppd_->sizes[i]);
    if (paper.isValid()) papers << paper;
  }
  return papers;
}

bool PpdPrinter::loadPaper(const QPageSize& offered) {
  for (int i = 0; i < ppd_->num_sizes; ++i) {
    if (pageSizeOf(ppd_->sizes[i]) == offered) {
      ppdMarkOption(ppd_, "PageSize", ppd_->sizes[i].name);
      return takePageSize(ppd_->sizes[i].name);
    }
  }
  return false;
}

}  // namespace cellprint

#pragma GCC diagnostic pop
