#pragma once

#include <memory>

#include "engine/interpreter_state.h"
#include "engine/pass_hooks.h"
#include "engine/script_source.h"
#include "surface/byte_source.h"
#include "surface/pass_environment.h"

namespace cellprint {

// One walk over a script: opens it (a file that cannot be opened fails before
// any line is used), takes the starting settings from state.Surface, then
// interprets the trimmed lines from "BeginReport" to "EndReport" or the last
// line, calling the pass's hooks. Failures are thrown as ReportError with the place.
void runWalk(const ScriptSource& script, InterpreterState& state, PassHooks& hooks, PassEnvironment environment);

// The same walk over bytes from any source; script.path names it in messages.
void runWalkOver(std::unique_ptr<ByteSource> source, const ScriptSource& script, InterpreterState& state,
                 PassHooks& hooks, PassEnvironment environment);

}  // namespace cellprint
