#pragma once

#include <utility>

#include "engine/interpreter_state.h"
#include "surface/printer.h"

namespace cellprint {

// The start of every pass that lays pages out like the printer: page 1, the
// printer's resolution and printable height, and the given surface.
inline InterpreterState printingState(const Printer& printer, Canvas& surface) {
  InterpreterState state;
  state.CurrentPage = 1;
  state.Surface = &surface;
  state.PixelsPerInchX = printer.pixelsPerInchX();
  state.PixelsPerInchY = printer.pixelsPerInchY();
  state.PageHeight = printer.pageHeight();
  return state;
}

// Runs a walk; a failure that interrupts it aborts the printer's open job, so
// nothing half-made goes out and the printer can take the next job.
template <typename Walk>
void abortJobOnFailure(Printer& printer, Walk&& walk) {
  try {
    std::forward<Walk>(walk)();
  } catch (...) {
    printer.abortDoc();
    throw;
  }
}

}  // namespace cellprint
