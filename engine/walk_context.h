#pragma once

#include <QString>
#include <memory>
#include <string_view>

#include "engine/interpreter_state.h"
#include "engine/pass_hooks.h"
#include "engine/script_decoder.h"
#include "surface/pass_environment.h"

namespace cellprint {

class PageStartRecorder;
class ScriptReader;
class WalkObserver;
struct OpenBlock;
struct BlockRun;

// Deletes an open block where it is known, so that a context can be made
// and dropped anywhere.
struct OpenBlockDeleter {
  void operator()(OpenBlock* block) const;
};

// Everything a command handler reaches while the walk runs.
struct WalkContext {
  InterpreterState& state;
  PassHooks& hooks;
  PassEnvironment environment;
  ScriptDecoder& decoder;
  QString fileName;
  long lineNumber = 0;
  // The first byte of the current line in the reader's bytes; none for a
  // line too long to be kept whole.
  const char* lineBegin = nullptr;
  bool stopped = false;
  const ScriptReader* reader = nullptr;
  PageStartRecorder* recorder = nullptr;  // told of cells and page breaks when the walk records page starts
  WalkObserver* observer = nullptr;       // told of what a check looks at; the walk then never stops early
  long textLine = 0;                      // the line of the cell's "Text" or "FramedText"
  std::unique_ptr<OpenBlock, OpenBlockDeleter> openBlock{};  // a page header or footer whose lines are being read
  BlockRun* blockRun = nullptr;  // set while the lines of a page header or footer are carried out

  Place place() const { return Place{fileName, lineNumber}; }
};

// The integer value of a numeric command, or ReportError naming the value.
std::int32_t integerValue(WalkContext& context, std::string_view value);

}  // namespace cellprint
