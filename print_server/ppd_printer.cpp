#include "print_server/ppd_printer.h"

// The PPD interface of libcups is the one way to read a queue's PPD file;
// it is marked deprecated in favour of asking a print server, which is
// exactly what this printer is for when there is none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include "print_server/cups_filter_options.h"

namespace cellprint {

std::unique_ptr<PpdPrinter> PpdPrinter::open(const QString& ppdPath, const QString& name) {
  ppd_file_t* ppd = ppdOpenFile(ppdPath.toLocal8Bit().constData());
  if (!ppd) return nullptr;
  ppdMarkDefaults(ppd);
  std::unique_ptr<PpdPrinter> printer(new PpdPrinter(ppd, name));
  ppdClose(ppd);
  if (printer->paper_.isValid()) return printer;
  return nullptr;  // a PPD without a page size describes no page
}

PpdPrinter::PpdPrinter(ppd_file_s* ppd, const QString& name)
    : CupsPrinter(nullptr), papers_(ppdPapers(ppd)), customSizes_(ppdCustomSizes(ppd)) {
  nameWithoutDestination_ = name;
  if (ppd_size_t* marked = ppdPageSize(ppd, nullptr)) {
    const QString markedName = QString::fromUtf8(marked->name);
    for (const PpdPaper& paper : papers_) {
      if (paper.name == markedName) take(paper);
    }
  }
  if (ppd_option_t* option = ppdFindOption(ppd, "Resolution")) {
    const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, "Resolution");
    if (marked) {
      if (const auto dpi = verticalDpi(marked->choice)) resolutions_ << *dpi;
    }
    for (int i = 0; i < option->num_choices; ++i) {
      const auto dpi = verticalDpi(option->choices[i].choice);
      if (dpi && !resolutions_.contains(*dpi)) resolutions_ << *dpi;
    }
  } else if (ppd_attr_t* fallback = ppdFindAttr(ppd, "DefaultResolution", nullptr)) {
    if (const auto dpi = verticalDpi(fallback->value)) resolutions_ << *dpi;
  }
  refreshPageLayout();
}

void PpdPrinter::setOrientation(Orientation o) {
  orientation_ = o;
  refreshPageLayout();
}

void PpdPrinter::take(const PpdPaper& paper) {
  paper_ = paper.paper;
  margins_ = paper.margins;
}

QList<QPageSize> PpdPrinter::papersOnOffer() const {
  QList<QPageSize> papers;
  for (const PpdPaper& paper : papers_) papers << paper.paper;
  return papers;
}

// The first page size of that paper, as the PPD orders them.
bool PpdPrinter::loadPaper(const QPageSize& offered) {
  for (const PpdPaper& paper : papers_) {
    if (paper.paper == offered) {
      take(paper);
      return true;
    }
  }
  return false;
}

QList<NamedPaper> PpdPrinter::ownPaperNames() const { return namedPapers(papers_); }

// The page size of that name itself, with its own ImageableArea.
bool PpdPrinter::loadOwnPaper(const NamedPaper& named) {
  for (const PpdPaper& paper : papers_) {
    if (paper.name == named.name) {
      take(paper);
      return true;
    }
  }
  return false;
}

// A size the PPD has no page size of, among the custom sizes it allows.
bool PpdPrinter::loadCustomPaper(const QPageSize& paper) {
  if (!customSizes_ || !customSizes_->takes(paper)) return false;
  paper_ = paper;
  margins_ = customSizes_->margins;
  return true;
}

}  // namespace cellprint

#pragma GCC diagnostic pop
