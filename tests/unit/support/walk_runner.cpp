/*
 * Runs a script from memory through the engine with a recording pass and keeps the outcome for
 * inspection. Each run starts from a fresh state, while the canvas log, pass records and
 * environment carry over from earlier runs.
 */
#include "tests/unit/support/walk_runner.h"

#include "engine/report_walk.h"
#include "tests/unit/support/memory_source.h"

namespace cellprint::test_support {

PageBreakAction TestPass::pageBreak(InterpreterState& state) {
  pageBreaks.push_back(state.CurrentPage);
  if (canvas_ != nullptr) {
    canvas_->note("page " + std::to_string(state.CurrentPage) + " at " + std::to_string(state.CursorX) + "," +
                  std::to_string(state.CursorY));
  }
  // With stopAtPage 3, breaks to pages 1 and 2 continue and page 3 or later stops.
  if (stopAtPage != 0 && state.CurrentPage >= stopAtPage) return PageBreakAction::StopWalk;
  return PageBreakAction::Continue;
}

WalkRun::WalkRun(WalkOptions walkOptions) : options(walkOptions), pass(walkOptions.withCanvas ? &canvas : nullptr) {
  // Copied once, so changing options.stopAtPage after construction has no effect, unlike the
  // resolution and page height, which run() reads each time.
  pass.stopAtPage = options.stopAtPage;
}

void WalkRun::run(const std::string& script, const QString& fileName) {
  state = InterpreterState{};
  state.Surface = options.withCanvas ? &canvas : nullptr;
  state.PixelsPerInchX = options.pixelsPerInch;
  state.PixelsPerInchY = options.pixelsPerInch;
  state.PageHeight = options.pageHeight;
  error.reset();
  try {
    runWalkOver(memorySource(script), ScriptSource{fileName}, state, pass, environment);
  } catch (const ReportError& e) {
    error = e;
  }
}

std::string scriptOf(std::initializer_list<std::string_view> lines) {
  std::string script;
  for (std::string_view line : lines) {
    script += line;
    script += '\n';
  }
  return script;
}

}  // namespace cellprint::test_support
