#pragma once

#include <QString>
#include <string_view>

#include "engine/interpreter_state.h"
#include "engine/pass_hooks.h"
#include "engine/script_decoder.h"
#include "surface/pass_environment.h"

namespace cellprint {

// Everything a command handler reaches while the walk runs.
struct WalkContext {
  InterpreterState& state;
  PassHooks& hooks;
  PassEnvironment environment;
  ScriptDecoder& decoder;
  QString fileName;
  long lineNumber = 0;
  bool stopped = false;

  Place place() const { return Place{fileName, lineNumber}; }
};

// The integer value of a numeric command, or ReportError naming the value.
std::int32_t integerValue(WalkContext& context, std::string_view value);

}  // namespace cellprint
