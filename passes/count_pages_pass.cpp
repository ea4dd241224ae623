#include "passes/count_pages_pass.h"

#include "engine/report_walk.h"
#include "passes/script_chosen.h"

namespace cellprint {
namespace {

// Nothing happens at a page break or at "BeginReport" beyond what the walk
// does itself; there is no surface, so cells only load their pictures.
class CountPagesHooks final : public PassHooks {
 public:
  Canvas* cellSurface(InterpreterState&) override { return nullptr; }
};

}  // namespace

std::optional<int> countPages(const ScriptSource& script, const Printer& printer, PassEnvironment environment,
                              EmptyNameRule emptyNameRule) {
  InterpreterState state;
  state.CurrentPage = 1;
  state.PixelsPerInchX = printer.pixelsPerInchX();
  state.PixelsPerInchY = printer.pixelsPerInchY();
  state.PageHeight = printer.pageHeight();
  const QString messageWhenNone =
      emptyNameRule == EmptyNameRule::ShowMessage ? QStringLiteral("Пока не задан файл") : QString();
  if (!scriptChosen(script, environment.messages, messageWhenNone)) return std::nullopt;
  CountPagesHooks hooks;
  runWalk(script, state, hooks, environment);
  return state.CurrentPage;
}

}  // namespace cellprint
