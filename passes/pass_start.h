#pragma once

#include <optional>

#include "engine/interpreter_state.h"
#include "surface/canvas.h"
#include "surface/printer.h"

namespace cellprint {

// Pixels per inch across and down that a pass draws its cells at, when they
// are not the printer's.
struct CellResolution {
  int perInchX = 0;
  int perInchY = 0;
};

// The state every pass starts from: page 1, the printer's printable height,
// and the surface cells are drawn on (none for a pass that only walks).
// Cells are laid out at the printer's resolution; given another one, they
// are drawn at it while the pages are still broken at the printer's.
InterpreterState passStart(const Printer& printer, Canvas* surface,
                           std::optional<CellResolution> cellsDrawnAt = std::nullopt);

}  // namespace cellprint
