#pragma once

#include <QList>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <optional>

#include "qt/paper_names.h"
#include "qt/printable_area.h"

struct ppd_file_s;

namespace cellprint {

// One page size of a PPD file: its name (PageSize's choice, "A4", "AnsiA"),
// the paper of its PaperDimension, and its ImageableArea as margins.
struct PpdPaper {
  QString name;
  QPageSize paper;
  SheetMargins margins;
};

// The custom page sizes a PPD file allows (CustomPageSize): from the
// smallest to the largest sheet, in points, with the margins of HWMargins.
struct PpdCustomSizes {
  QSizeF smallest;
  QSizeF largest;
  SheetMargins margins;

  bool takes(const QPageSize& paper) const;
};

// The papers under the PPD's names, in the same order.
QList<NamedPaper> namedPapers(const QList<PpdPaper>& papers);

// The page sizes of an open PPD file, in the file's order.
QList<PpdPaper> ppdPapers(ppd_file_s* ppd);

// The custom page sizes the open PPD file allows; none when it allows none.
std::optional<PpdCustomSizes> ppdCustomSizes(ppd_file_s* ppd);

// The page sizes and the custom sizes of a PPD file.
struct PpdPageSizes {
  QList<PpdPaper> papers;
  std::optional<PpdCustomSizes> custom;
};

// Those of the PPD file at the path; none when it cannot be read.
PpdPageSizes readPpdPageSizes(const QString& path);

}  // namespace cellprint
