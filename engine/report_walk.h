#pragma once

#include <QByteArray>
#include <QString>

#include "engine/byte_source.h"
#include "engine/interpreter_state.h"
#include "engine/pass_hooks.h"
#include "surface/pass_environment.h"

namespace cellprint {

struct WalkSettings {
  QString fileName;
  // Every pass trims its lines before testing them; the main window's
  // print-all button historically did not, and may still ask not to.
  bool trimLines = true;
  QByteArray encoding = "windows-1251";
};

// One walk over a script: opens it (a file that cannot be opened fails before
// any line is used), takes the starting settings from state.Surface, then
// interprets the lines from "BeginReport" to "EndReport" or the last line,
// calling the pass's hooks. Failures are thrown as ReportError with the place.
void runWalk(const WalkSettings& settings, InterpreterState& state, PassHooks& hooks,
             PassEnvironment& environment);

// The same walk over bytes from any source; settings.fileName names it in messages.
void runWalkOver(std::unique_ptr<ByteSource> source, const WalkSettings& settings, InterpreterState& state,
                 PassHooks& hooks, PassEnvironment& environment);

}  // namespace cellprint
