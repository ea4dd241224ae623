#pragma once

#include <optional>

#include "engine/interpreter_state.h"
#include "surface/canvas.h"

namespace cellprint {

enum class PageBreakAction { Continue, StopWalk };

// Where the pass kinds differ. Pass start is the pass's own code before it
// starts the walk; the walk calls the rest: report begin, page break, cell
// output (cellSurface), pass end, and two questions a page header or footer
// asks (drawsPages, pageTotal).
class PassHooks {
 public:
  virtual ~PassHooks() = default;
  // At every "BeginReport", after ReportBegun went up.
  virtual void reportBegin(InterpreterState&) {}
  // After CurrentPage went up and CursorY went back to 0. StopWalk ends the
  // walk at once and the cell is not output.
  virtual PageBreakAction pageBreak(InterpreterState&) { return PageBreakAction::Continue; }
  // The canvas this cell is drawn on; none means nothing is drawn and a
  // pending picture is only loaded.
  virtual Canvas* cellSurface(InterpreterState& state) { return state.Surface; }
  // False for a pass that only lays pages out: it does not repeat the page
  // header and footer on each page, whose heights it knows.
  virtual bool drawsPages() const { return true; }
  // The number of pages of the report, for "{pages}" in a page header or
  // footer; asked only where such a text is drawn. Nothing when the pages
  // cannot be counted: the script fails further on.
  virtual std::optional<int> pageTotal(InterpreterState& state) { return state.CurrentPage; }
  // When the walk stops normally: at "EndReport", after the last line, or
  // when a page break stopped it. Not called when a failure ends the pass.
  virtual void passEnd(InterpreterState&) {}
};

}  // namespace cellprint
