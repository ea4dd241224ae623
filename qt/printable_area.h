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

// The printable area of a sheet of the paper at the resolution. A landscape
// page is printed turned a quarter turn counter-clockwise on the sheet, as
// CUPS turns it: its top lies along the sheet's left edge, its left along the
// sheet's bottom edge.
PrintableArea printableArea(const QPageSize& paper, const SheetMargins& upright, Orientation orientation, int dpi);

}  // namespace cellprint
