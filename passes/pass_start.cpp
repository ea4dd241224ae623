#include "passes/pass_start.h"

namespace cellprint {

InterpreterState passStart(const Printer& printer, Canvas* surface, std::optional<CellResolution> cellsDrawnAt) {
  InterpreterState state;
  state.CurrentPage = 1;
  state.Surface = surface;
  if (cellsDrawnAt) {
    state.PixelsPerInchX = cellsDrawnAt->perInchX;
    state.PixelsPerInchY = cellsDrawnAt->perInchY;
    state.PrinterPixelsPerInchY = printer.pixelsPerInchY();
  } else {
    state.PixelsPerInchX = printer.pixelsPerInchX();
    state.PixelsPerInchY = printer.pixelsPerInchY();
  }
  state.PageHeight = printer.pageHeight();
  return state;
}

}  // namespace cellprint
