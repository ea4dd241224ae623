#include "engine/cell_output.h"

#include "engine/cell_drawing.h"
#include "engine/cell_images.h"
#include "engine/mm_to_device.h"
#include "engine/page_blocks.h"
#include "engine/page_starts.h"
#include "engine/walk_observer.h"
#include "engine/wrapping_math.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

std::int32_t deviceLength(WalkContext& context, std::string_view value, int pixelsPerInch) {
  const std::int32_t millimetres = integerValue(context, value);
  if (auto pixels = mmToDevice(millimetres, pixelsPerInch)) return *pixels;
  throw ReportError(QStringLiteral("'%1' mm does not fit 32-bit device pixels at %2 pixels per inch")
                        .arg(millimetres)
                        .arg(pixelsPerInch),
                    context.place(), Failure::MillimetresTooLarge);
}

// Most cells keep the font name they began with: then the two names share
// their text, which settles it without comparing the letters.
bool sameName(const QString& a, const QString& b) { return a.isSharedWith(b) || a == b; }

// Current settings back to the global ones and colours back to those saved
// at "BeginCell", in the state and on the pass's surface. The page start
// recorder follows what this leaves on the surface (PageStartRecorder::cellEnded).
void resetCellSettings(InterpreterState& s) {
  s.TextSize = s.GlobalTextSize;
  if (s.Surface) s.Surface->setFontSize(s.GlobalTextSize);
  s.PenWidth = s.GlobalPenWidth;
  if (s.Surface) s.Surface->setPenWidth(s.GlobalPenWidth);
  if (!sameName(s.FontName, s.GlobalFontName)) s.FontName = s.GlobalFontName;  // most cells keep the name: no copy
  if (s.Surface) s.Surface->setFontName(s.GlobalFontName);
  s.CellPenColor = s.SavedPenColor;
  if (s.Surface) s.Surface->setPenColour(s.SavedPenColor);
  s.CellBrushColor = s.SavedBrushColor;
  if (s.Surface) s.Surface->setBrushColour(s.SavedBrushColor);
  s.CellFontColor = s.SavedFontColor;
  if (s.Surface) s.Surface->setFontColour(s.SavedFontColor);
  s.FontStyleCode = kStyleCodeNone;
  if (s.Surface) s.Surface->setFontStyle(0);
  s.AlignMode = kAlignNone;
}

}  // namespace

void beginCell(WalkContext& context) {
  InterpreterState& s = context.state;
  s.GlobalTextSize = s.TextSize;
  if (!sameName(s.GlobalFontName, s.FontName)) s.GlobalFontName = s.FontName;
  s.CellWidth = 0;
  s.CellHeight = 0;
  s.PrinterCellHeight = 0;
  s.RowEnds = false;
  s.CellText.clear();
  s.DrawFrame = false;
  if (s.Surface) s.SavedPenColor = s.Surface->penColour();
  s.GlobalPenWidth = s.PenWidth;
  if (s.Surface) {
    s.SavedFontColor = s.Surface->fontColour();
    s.SavedBrushColor = s.Surface->brushColour();
  }
  if (context.recorder) [[unlikely]]
    context.recorder->cellBegun(context, s);
}

void setCellWidth(WalkContext& context, std::string_view value) {
  context.state.CellWidth = deviceLength(context, value, context.state.PixelsPerInchX);
}

void setCellHeight(WalkContext& context, std::string_view value) {
  InterpreterState& s = context.state;
  s.CellHeight = deviceLength(context, value, s.PixelsPerInchY);
  if (s.PrinterPixelsPerInchY > 0) s.PrinterCellHeight = deviceLength(context, value, s.PrinterPixelsPerInchY);
}

namespace {

// The page-fit test, at the printer's scale when the pass draws at another.
// The report's cells end above the page footer in force.
bool cellFits(const InterpreterState& s) {
  const std::int64_t bottom = std::int64_t{s.PageHeight} - s.FooterHeight;
  if (s.PrinterPixelsPerInchY > 0) return wrappingAdd(s.PrinterCursorY, s.PrinterCellHeight) <= bottom;
  return wrappingAdd(s.CursorY, s.CellHeight) <= bottom;
}

void advanceCursor(WalkContext& context) {
  InterpreterState& s = context.state;
  s.CursorX = wrappingAdd(s.CursorX, s.CellWidth);
  if (context.recorder) [[unlikely]]
    context.recorder->cellEnded(s);
  if (s.RowEnds) {
    s.CursorX = 0;
    s.CursorY = wrappingAdd(s.CursorY, s.CellHeight);
    s.PrinterCursorY = wrappingAdd(s.PrinterCursorY, s.PrinterCellHeight);
    s.RowEnds = false;
  }
  resetCellSettings(s);
}

// A cell of a page header or footer: never moved to another page (the block
// was placed whole), output as the block's run says, and its row followed so
// the block's end can close it.
[[gnu::noinline]] void endBlockCell(WalkContext& context) {
  InterpreterState& s = context.state;
  BlockRun& run = *context.blockRun;
  if (context.observer) context.observer->cellReady(context);
  // A run that only measures still loads the pictures, so that it fails
  // where the block's drawing would, unless another run tells of them.
  Canvas* canvas = run.output ? context.hooks.cellSurface(s) : nullptr;
  if (canvas) {
    drawCell(context, *canvas);
  } else if (run.output || run.loadPictures) {
    loadPendingImage(context);
  } else {
    dropPendingImage(s);
  }
  run.cellOutput = true;
  run.rowOpen = !s.RowEnds;
  run.openHeight = s.CellHeight;
  run.openLayoutHeight = s.PrinterCellHeight;
  advanceCursor(context);
}

}  // namespace

void endCell(WalkContext& context) {
  if (context.blockRun) [[unlikely]] {
    endBlockCell(context);
    return;
  }
  InterpreterState& s = context.state;
  // Page-fit step, made once: a cell taller than the page still moves only once.
  if (!cellFits(s)) {
    if (s.PageHeader || s.PageFooter) [[unlikely]]
      checkRoomForCell(context);
    if (!breakPage(context)) return;
  }
  if (context.observer) [[unlikely]]
    context.observer->cellReady(context);
  if (Canvas* canvas = context.hooks.cellSurface(s)) {
    drawCell(context, *canvas);
  } else {
    loadPendingImage(context);
  }
  advanceCursor(context);
}

}  // namespace cellprint
