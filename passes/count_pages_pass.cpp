#include "passes/count_pages_pass.h"

#include "engine/report_walk.h"
#include "passes/pass_start.h"
#include "passes/script_chosen.h"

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
  takeSettings(state, CanvasSettings{});
  PageStartRecorder recorder(pageStarts, PageLayout::of(printer, CanvasSettings{}), onlyForPage);
  runWalkOver(environment.files.openScript(script.path), script, state, hooks, environment,
              WalkPlan{nullptr, &recorder});
  return state.CurrentPage;
}

}  // namespace

std::optional<int> countPages(const ScriptSource& script, const Printer& printer, PassEnvironment environment,
                              EmptyNameRule emptyNameRule, PageStarts* pageStarts) {
  InterpreterState state = passStart(printer, nullptr);  // the printer is asked first
  const QString messageWhenNone =
      emptyNameRule == EmptyNameRule::ShowMessage ? QStringLiteral("Пока не задан файл") : QString();
  if (pageStarts) pageStarts->clear();  // until this count has found them anew
  if (!scriptChosen(script, environment.messages, messageWhenNone)) return std::nullopt;
  CountPagesHooks hooks;
  if (pageStarts) return recordPageStarts(state, script, printer, environment, hooks, *pageStarts);
  runWalk(script, state, hooks, environment);
  return state.CurrentPage;
}

int findPageStartsTo(int page, const ScriptSource& script, const Printer& printer, PassEnvironment environment,
                     PageStarts& pageStarts, CellWatcher* watcher) {
  InterpreterState state = passStart(printer, nullptr);
  CountToPageHooks hooks(page, watcher);
  return recordPageStarts(state, script, printer, environment, hooks, pageStarts, page);
}

}  // namespace cellprint
