#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <optional>

namespace cellprint {

// What a job printed through the print server asks of its pages, from the
// options CUPS hands its filters ("media=A4 landscape ...").
struct CupsFilterOptions {
  // "landscape" (unless "no", "off" or "false"), else orientation-requested 4 or 5.
  bool landscape = false;
  // "PageSize" as the queue's PPD names papers, else "media" (PWG or common
  // names, the first of a list that names a size); none keeps the queue's own.
  std::optional<QPageSize> paper;
  QString paperAsked;  // the value that named it, for messages; also one that named no paper
  // "Resolution", else "printer-resolution": "600dpi", "600x300dpi" (the second is the vertical one).
  std::optional<int> dpi;
  QString dpiAsked;
  // "cellprint-encoding": the script's code page; empty keeps the default.
  QByteArray encoding;
};

CupsFilterOptions readCupsFilterOptions(const QByteArray& options);

// "600dpi" or "600x300dpi", as CUPS and PPD files write a resolution: the
// vertical one, which page flow goes by.
std::optional<int> verticalDpi(const QByteArray& value);

// A paper by its PWG ("iso_a4_210x297mm"), PPD ("A4", "Letter") or common
// name; none for a name that gives no size.
std::optional<QPageSize> paperByCupsName(const QByteArray& name);

}  // namespace cellprint
