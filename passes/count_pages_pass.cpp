#include "passes/count_pages_pass.h"

#include "engine/report_walk.h"
#include "passes/script_chosen.h"
#include "surface/settings_canvas.h"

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
                              EmptyNameRule emptyNameRule, PageStarts* pageStarts) {
  InterpreterState state;
  state.CurrentPage = 1;
  state.PixelsPerInchX = printer.pixelsPerInchX();
  state.PixelsPerInchY = printer.pixelsPerInchY();
  state.PageHeight = printer.pageHeight();
  const QString messageWhenNone =
      emptyNameRule == EmptyNameRule::ShowMessage ? QStringLiteral("Пока не задан файл") : QString();
  if (pageStarts) pageStarts->clear();  // until this count has found them anew
  if (!scriptChosen(script, environment.messages, messageWhenNone)) return std::nullopt;
  CountPagesHooks hooks;
  if (pageStarts == nullptr) {
    runWalk(script, state, hooks, environment);
    return state.CurrentPage;
  }
  // The settings cells take from their surface are followed as a drawing
  // pass would follow them, so each page start holds the state it would have.
  SettingsOnlyCanvas surface;
  state.Surface = &surface;
  PageStartRecorder recorder(*pageStarts, PageLayout::of(printer, CanvasSettings{}));
  runWalkOver(environment.files.openScript(script.path), script, state, hooks, environment,
              WalkPlan{nullptr, &recorder});
  return state.CurrentPage;
}

}  // namespace cellprint
