#pragma once

#include <QMargins>
#include <QPageSize>
#include <QSize>

#include "surface/printer.h"

namespace cellprint {

// How far from each edge of a sheet held upright a printer can put ink, in
// hundredths of a millimetre, as CUPS gives it (IPP media-col margins, or the
// ImageableArea of a PPD).
struct SheetMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const SheetMargins&, const SheetMargins&) = default;
};

// The page cells are laid out on: the sheet in the orientation printed, and
// the margins the printer keeps clear of ink, in device pixels.
struct PrintableArea {
  QSize sheet;       // the whole sheet
  QMargins margins;  // from each edge of the sheet as it is printed

  int width() const { return sheet.width() - margins.left() - margins.right(); }
  int height() const { return sheet.height() - margins.top() - margins.bottom(); }
};

// The whole device pixels of a sheet of the paper held upright at the
// resolution: the paper's size in points, as it stands in a PDF's page box and
// in a printer's PPD, less the part of a pixel that would lie past its edge.
// Qt rounds this differently from one version to the next (A4 at 600 dpi is
// 7016.7 pixels high: 7017 in Qt 6.4, 7016 in Qt 6.8); pages are the same on
// every version, and none has a row of pixels partly off the sheet.
QSize sheetPixels(const QPageSize& paper, int dpi);

// The printable area of a sheet of the paper at the resolution. A landscape
// page is printed turned a quarter turn counter-clockwise on the sheet, as
// CUPS turns it: its top lies along the sheet's left edge, its left along the
// sheet's bottom edge.
PrintableArea printableArea(const QPageSize& paper, const SheetMargins& upright, Orientation orientation, int dpi);

}  // namespace cellprint
