/*
 * Walks a script for one page, starting from a stored page start if one matches and from the first
 * line otherwise. A start can still prove stale during the walk, which then begins again from the
 * top.
 */
#include "passes/walk_to_page.h"

#include <optional>

#include "engine/report_walk.h"

namespace cellprint {

void walkToPage(int page, const ScriptSource& script, InterpreterState& state, PassHooks& hooks,
                PassEnvironment environment, const PageStarts* pageStarts, const PageLayout& layout) {
  std::unique_ptr<ByteSource> source = environment.files.openScript(script.path);
  const PageStart* from = pageStarts ? pageStarts->startFor(page, script, source->stamp(), layout) : nullptr;
  if (from != nullptr) {
    // The first walk changes the state and takes over the source, so a second one needs this copy,
    // the surface's settings and a newly opened script.
    const InterpreterState fromTheTop = state;
    const std::optional<CanvasSettings> surface =
        state.Surface ? std::optional(CanvasSettings::of(*state.Surface)) : std::nullopt;
    try {
      runWalkOver(std::move(source), script, state, hooks, environment, WalkPlan{from});
      return;
    } catch (const StalePageStart&) {
      state = fromTheTop;
      if (surface) surface->applyTo(*state.Surface);
      source = environment.files.openScript(script.path);
    }
  }
  runWalkOver(std::move(source), script, state, hooks, environment);
}

}  // namespace cellprint
