#pragma once

#include <cstdint>
#include <string>

#include "surface/canvas.h"
#include "surface/colour.h"

namespace cellprint {

// All state of one pass over a script. The cell text is kept as the script's
// bytes and decoded only where it is drawn; names are decoded at their lines.
//
// These fields, the keywords, the vocabulary words and the hook points keep
// the names the report script language gives them (CursorY, PageHeight,
// FontNameGlobal, "SKYBLUE"), so the interpreter reads like the language's
// own description; the rest of the program is named for what it does.
struct InterpreterState {
  // Supplied by the pass at its start; a pass may switch the surface at its hooks.
  Canvas* Surface = nullptr;
  int PixelsPerInchX = 0;
  int PixelsPerInchY = 0;
  int PageHeight = 0;

  int ReportBegun = 0;
  int CurrentPage = 1;
  std::int32_t CursorX = 0;
  std::int32_t CursorY = 0;
  std::int32_t CellWidth = 0;
  std::int32_t CellHeight = 0;
  bool RowEnds = false;
  std::string CellText;
  bool FramedMode = false;
  bool DrawFrame = false;
  int AlignMode = 0;
  int FontStyleCode = 0;

  int TextSize = 0;
  int GlobalTextSize = 0;
  QString FontName;
  QString GlobalFontName;
  int PenWidth = 0;
  int GlobalPenWidth = 0;

  Colour CellPenColor = 0;
  Colour CellFontColor = 0;
  Colour CellBrushColor = 0;
  Colour SavedPenColor = 0;
  Colour SavedFontColor = 0;
  Colour SavedBrushColor = 0;

  QString ImageFileName;
  int ImageMode = 0;  // 0 none, 1 draw at natural size, 2 stretch
  bool ImageTransparent = false;

  // The preview lays pages out at the printer's scale while it draws at the
  // screen's. When PrinterPixelsPerInchY is set, "Height" is converted with it
  // too, and only the printer-scale values decide the page breaks.
  int PrinterPixelsPerInchY = 0;
  std::int32_t PrinterCursorY = 0;
  std::int32_t PrinterCellHeight = 0;
};

enum ImageModeNumber : int { kImageNone = 0, kImageDraw = 1, kImageStretch = 2 };

}  // namespace cellprint
