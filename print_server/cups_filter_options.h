#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace cellprint {

// What a job printed through the print server asks of its pages, from the
// options CUPS hands its filters ("media=A4 landscape ...").
struct CupsFilterOptions {
  // "landscape" (unless "no", "off" or "false"), else orientation-requested 4 or 5.
  bool landscape = false;
  // "PageSize" (a page size of the queue's PPD), else "media" (PWG or other
  // names, perhaps a list such as "a4,tray1"), as the job gives it; empty
  // keeps the queue's own paper. The printer tells which paper it names.
  QString paperAsked;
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

}  // namespace cellprint
