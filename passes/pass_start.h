#pragma once

#include <QString>
#include <optional>

#include "engine/interpreter_state.h"
#include "engine/script_source.h"
#include "passes/page_total.h"
#include "surface/canvas.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// Pixels per inch across and down that a pass draws its cells at, when they
// are not the printer's.
struct CellResolution {
  int perInchX = 0;
  int perInchY = 0;
};

// How every pass begins, in one order: the state it starts from, asked of
// the printer first (page 1, the printer's printable height, and the surface
// cells are drawn on: none for a pass that only walks); whether a script is
// chosen, with the pass's message to the person when none is (an empty one
// says nothing); and the page count "{pages}" asks for, counted only when a
// text asks. Cells are laid out at the printer's resolution; given another
// one, they are drawn at it while the pages are still broken at the printer's.
struct PassStart {
  PassStart(const ScriptSource& script, const Printer& printer, PassEnvironment environment, Canvas* surface,
            const QString& messageWhenNone, std::optional<CellResolution> cellsDrawnAt = std::nullopt);

  InterpreterState state;
  bool scriptChosen;
  PageTotal pageTotal;
};

}  // namespace cellprint
