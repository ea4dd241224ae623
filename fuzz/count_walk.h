#pragma once
// The walk as the page count runs it (no surface), at 600 dpi with a page of
// 1000 pixels so page breaks happen often, with lines trimmed and as read.
#include <string>

#include "engine/report_error.h"
#include "engine/report_walk.h"

namespace cellprint::fuzz {

// Files whose names begin with "e" exist; none of them is a bitmap.
class NoFiles final : public PassEnvironment {
 public:
  bool fileExists(const QString& path) override { return path.startsWith(QLatin1Char('e')); }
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
  for (bool trim : {true, false}) {
    InterpreterState state;
    state.PixelsPerInchX = 600;
    state.PixelsPerInchY = 600;
    state.PageHeight = 1000;
    CountHooks hooks;
    NoFiles environment;
    try {
      runWalkOver(memorySource(script), WalkSettings{QStringLiteral("fuzz.txt"), trim, "windows-1251"}, state, hooks,
                  environment);
    } catch (const ReportError&) {
      // A clear error is a fine answer to bad input.
    }
  }
}

}  // namespace cellprint::fuzz
