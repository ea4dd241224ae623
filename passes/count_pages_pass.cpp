#include "passes/count_pages_pass.h"

#include "engine/report_walk.h"
#include "passes/pass_start.h"

namespace cellprint {
namespace {

// Nothing happens at a page break or at "BeginReport" beyond what the walk
// does itself; there is no surface, so cells only load their pictures.
class CountPagesHooks final : public PassHooks {
 public:
  Canvas* cellSurface(InterpreterState&) override { return nullptr; }
  bool drawsPages() const override { return false; }
};

// A count that ends as the given page begins, and tells the watcher of its cells.
class CountToPageHooks final : public PassHooks {
 public:
  CountToPageHooks(int page, CellWatcher* watcher) : page_(page), watcher_(watcher) {}
  Canvas* cellSurface(InterpreterState& state) override {
    if (watcher_ && !watcher_->cellLaidOut(state)) watcher_ = nullptr;
    return nullptr;
  }
  PageBreakAction pageBreak(InterpreterState& state) override {
    return state.CurrentPage >= page_ ? PageBreakAction::StopWalk : PageBreakAction::Continue;
  }
  bool drawsPages() const override { return false; }

 private:
  int page_;
  CellWatcher* watcher_;
};

// The walk starts with a fresh canvas's settings, as a drawing pass does, so
// each page start holds the state a drawing pass would have there; the
// recorder follows what that pass's surface would hold.
int recordPageStarts(InterpreterState& state, const ScriptSource& script, const Printer& printer,
                     PassEnvironment environment, PassHooks& hooks, PageStarts& pageStarts, int onlyForPage = 0) {
  setStartingSettings(state, CanvasSettings{});
  PageStartRecorder recorder(pageStarts, PageLayout::of(printer, CanvasSettings{}), onlyForPage);
  runWalkOver(environment.files.openScript(script.path), script, state, hooks, environment,
              WalkPlan{nullptr, &recorder});
  return state.CurrentPage;
}

}  // namespace

std::optional<int> countPages(const ScriptSource& script, const Printer& printer, PassEnvironment environment,
                              NoScriptNotice noScriptNotice, PageStarts* pageStarts) {
  if (pageStarts) pageStarts->clear();  // until this count has found them anew, script or none
  const QString messageWhenNone =
      noScriptNotice == NoScriptNotice::ShowMessage ? QStringLiteral("Пока не задан файл") : QString();
  PassStart start(script, printer, environment, nullptr, messageWhenNone);
  if (!start.scriptChosen) return std::nullopt;
  CountPagesHooks hooks;
  if (pageStarts) return recordPageStarts(start.state, script, printer, environment, hooks, *pageStarts);
  runWalk(script, start.state, hooks, environment);
  return start.state.CurrentPage;
}

int findPageStartsTo(int page, const ScriptSource& script, const Printer& printer, PassEnvironment environment,
                     PageStarts& pageStarts, CellWatcher* watcher) {
  // The script is chosen: no message; one that is not fails to open.
  PassStart start(script, printer, environment, nullptr, QString());
  CountToPageHooks hooks(page, watcher);
  return recordPageStarts(start.state, script, printer, environment, hooks, pageStarts, page);
}

}  // namespace cellprint
