#pragma once

#include "engine/interpreter_state.h"
#include "engine/page_starts.h"
#include "engine/pass_hooks.h"
#include "engine/script_source.h"
#include "surface/pass_environment.h"

namespace cellprint {

// The walk of a pass that shows or prints one page: from the last page start
// before that page when the page starts are those of this version of the
// script and this layout, else from the first line. The pages walked either
// way come out the same.
void walkToPage(int page, const ScriptSource& script, InterpreterState& state, PassHooks& hooks,
                PassEnvironment environment, const PageStarts* pageStarts, const PageLayout& layout);

}  // namespace cellprint
