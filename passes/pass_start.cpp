/*
 * Fills a pass's starting state from the printer, with the cell resolution replaced by the
 * caller's when one is given.
 */
#include "passes/pass_start.h"

#include "passes/require_script.h"

namespace cellprint {
namespace {

InterpreterState passStart(const Printer& printer, Canvas* surface, std::optional<CellResolution> cellsDrawnAt) {
  InterpreterState state;
  state.CurrentPage = 1;
  state.Surface = surface;
  if (cellsDrawnAt) {
    state.PixelsPerInchX = cellsDrawnAt->perInchX;
    state.PixelsPerInchY = cellsDrawnAt->perInchY;
    // Page height below stays in printer pixels while cells here use another scale, so the state
    // also carries the printer's vertical resolution.
    state.PrinterPixelsPerInchY = printer.pixelsPerInchY();
  } else {
    state.PixelsPerInchX = printer.pixelsPerInchX();
    state.PixelsPerInchY = printer.pixelsPerInchY();
  }
  state.PageHeight = printer.pageHeight();
  return state;
}

}  // namespace

// Members are initialised in the order the struct declares them, so the printer is asked before a
// missing script is reported.
PassStart::PassStart(const ScriptSource& script, const Printer& printer, PassEnvironment environment, Canvas* surface,
                     const QString& messageWhenNone, std::optional<CellResolution> cellsDrawnAt)
    : state(passStart(printer, surface, cellsDrawnAt)),
      scriptChosen(requireScript(script, environment.messages, messageWhenNone)),
      pageTotal(script, printer, environment) {}

}  // namespace cellprint
