#pragma once

#include <memory>

#include "engine/interpreter_state.h"
#include "engine/page_starts.h"
#include "engine/pass_hooks.h"
#include "engine/script_source.h"
#include "engine/walk_observer.h"
#include "surface/byte_source.h"
#include "surface/pass_environment.h"

namespace cellprint {

// One walk over a script: opens it (a file that cannot be opened fails before
// any line is used), takes the starting settings from state.Surface, then
// interprets the trimmed lines from "BeginReport" to "EndReport" or the last
// line, calling the pass's hooks. Failures are thrown as ReportError with the place.
void runWalk(const ScriptSource& script, InterpreterState& state, PassHooks& hooks, PassEnvironment environment);

// The state's starting settings from a surface with these settings: what a
// walk takes from state.Surface before its first line, for a walk with none.
void setStartingSettings(InterpreterState& state, const CanvasSettings& settings);

// Where a walk starts and what it records besides walking.
struct WalkPlan {
  // Start just after this page start's "BeginCell" line, in its state (put
  // into the pass's state by resumeState) and with its surface settings,
  // instead of at the first line.
  const PageStart* from = nullptr;
  // Told of every cell and page break, to find the page starts.
  PageStartRecorder* recorder = nullptr;
  // Told of every line a check looks at; the walk then reads the whole
  // script, past failing lines and "EndReport".
  WalkObserver* observer = nullptr;
};

// The line at a page start is no longer "BeginCell": the script changed
// under the page starts, though its stamp did not. Nothing of the walk has
// happened yet; the pass walks from the top instead.
struct StalePageStart {};

// The same walk over bytes from any source; script.path names it in messages.
void runWalkOver(std::unique_ptr<ByteSource> source, const ScriptSource& script, InterpreterState& state,
                 PassHooks& hooks, PassEnvironment environment, const WalkPlan& plan = {});

}  // namespace cellprint
