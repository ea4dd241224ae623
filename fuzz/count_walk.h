#pragma once
// The walk as the page count runs it (no surface), at 600 dpi with a page of
// 1000 pixels so page breaks happen often.
#include <string>

#include "engine/report_walk.h"
#include "surface/report_error.h"
#include "tests/unit/support/memory_source.h"

namespace cellprint::fuzz {

// Pictures whose names begin with "e" exist; none of them is a bitmap. The
// script itself comes from memory.
class NoFiles final : public FileSystem, public BitmapLoader, public MessageSink {
 public:
  bool fileExists(const QString& path) override { return path.startsWith(QLatin1Char('e')); }
  std::unique_ptr<ByteSource> openScript(const QString& path) override {
    throw ReportError(QStringLiteral("Cannot open file %1").arg(path));
  }
  std::unique_ptr<Bitmap> loadBitmap(const QString&, bool) override {
    throw ReportError(QStringLiteral("Bitmap image is not valid"));
  }
  void showMessage(const QString&, const Place&) override {}
};

class CountHooks final : public PassHooks {
 public:
  Canvas* cellSurface(InterpreterState&) override { return nullptr; }
};

inline void countWalk(const std::string& script) {
  InterpreterState state;
  state.PixelsPerInchX = 600;
  state.PixelsPerInchY = 600;
  state.PageHeight = 1000;
  CountHooks hooks;
  NoFiles files;
  try {
    runWalkOver(memorySource(script), ScriptSource{QStringLiteral("fuzz.txt")}, state, hooks,
                PassEnvironment{files, files, files});
  } catch (const ReportError&) {
    // A clear error is a fine answer to bad input.
  }
}

}  // namespace cellprint::fuzz
