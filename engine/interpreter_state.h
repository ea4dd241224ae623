#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "surface/canvas.h"
#include "surface/colour.h"

namespace cellprint {

// The numbers the cell's code fields hold; 0 always means the cell was
// given none.

// AlignMode: the cell's "Align" word.
inline constexpr int kAlignNone = 0;
inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignRight = 2;
inline constexpr int kAlignHCenter = 3;
inline constexpr int kAlignTop = 4;
inline constexpr int kAlignBottom = 5;
inline constexpr int kAlignVCenter = 6;
inline constexpr int kAlignCenter = 7;
inline constexpr int kAlignWrap = 8;
inline constexpr int kAlignNoFrameText = 9;

// FontStyleCode: the cell's "FontStyle" word. Two styles named in either
// order have codes of their own and draw alike.
inline constexpr int kStyleCodeNone = 0;
inline constexpr int kStyleCodeBold = 1;
inline constexpr int kStyleCodeItalic = 2;
inline constexpr int kStyleCodeUnderline = 3;
inline constexpr int kStyleCodeStrikeOut = 4;
inline constexpr int kStyleCodeBoldItalic = 5;
inline constexpr int kStyleCodeItalicBold = 6;
inline constexpr int kStyleCodeBoldUnderline = 7;
inline constexpr int kStyleCodeUnderlineBold = 8;
inline constexpr int kStyleCodeBoldStrikeOut = 9;
inline constexpr int kStyleCodeStrikeOutBold = 10;
inline constexpr int kStyleCodeItalicUnderline = 11;
inline constexpr int kStyleCodeUnderlineItalic = 12;
inline constexpr int kStyleCodeItalicStrikeOut = 13;
inline constexpr int kStyleCodeStrikeOutItalic = 14;
inline constexpr int kStyleCodeUnderlineStrikeOut = 15;
inline constexpr int kStyleCodeStrikeOutUnderline = 16;

// ImageMode: how the cell's picture is to be drawn.
inline constexpr int kImageNone = 0;
inline constexpr int kImageDraw = 1;     // at its natural size
inline constexpr int kImageStretch = 2;  // stretched over the cell

struct PageBlock;  // a page header or footer: engine/page_blocks.h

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
  int AlignMode = kAlignNone;
  int FontStyleCode = kStyleCodeNone;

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
  int ImageMode = kImageNone;
  bool ImageTransparent = false;

  // The preview lays pages out at the printer's scale while it draws at the
  // screen's. When PrinterPixelsPerInchY is set, "Height" is converted with it
  // too, and only the printer-scale values decide the page breaks.
  int PrinterPixelsPerInchY = 0;
  std::int32_t PrinterCursorY = 0;
  std::int32_t PrinterCellHeight = 0;

  // The page header and footer in force, none when null, and the footer's
  // height at the scale pages are broken at: the report's cells end above it.
  std::shared_ptr<const PageBlock> PageHeader;
  std::shared_ptr<const PageBlock> PageFooter;
  std::int32_t FooterHeight = 0;
};

}  // namespace cellprint
