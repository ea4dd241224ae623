// Fuzz target: the whole walk over arbitrary script bytes, as the page count
// runs it (no surface), with a small page so page breaks happen often.
// Built with libFuzzer under clang (-DCELLPRINT_FUZZ=ON); built otherwise with
// replay_main.cpp, so found inputs replay in CI.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/report_error.h"
#include "engine/report_walk.h"

namespace {

class NoFiles final : public cellprint::PassEnvironment {
 public:
  bool fileExists(const QString& path) override { return path.startsWith(QLatin1Char('e')); }
  std::unique_ptr<cellprint::Bitmap> loadBitmap(const QString&, bool) override {
    throw cellprint::ReportError(QStringLiteral("Bitmap image is not valid"));
  }
  void showMessage(const QString&, const cellprint::Place&) override {}
};

class CountHooks final : public cellprint::PassHooks {
 public:
  cellprint::Canvas* cellSurface(cellprint::InterpreterState&) override { return nullptr; }
};

void walk(const std::uint8_t* data, std::size_t size) {
  for (bool trim : {true, false}) {
    cellprint::InterpreterState state;
    state.PixelsPerInchX = 600;
    state.PixelsPerInchY = 600;
    state.PageHeight = 1000;
    CountHooks hooks;
    NoFiles environment;
    try {
      cellprint::runWalkOver(cellprint::memorySource(std::string(reinterpret_cast<const char*>(data), size)),
                             cellprint::WalkSettings{QStringLiteral("fuzz.txt"), trim, "windows-1251"}, state, hooks,
                             environment);
    } catch (const cellprint::ReportError&) {
      // A clear error is a fine answer to bad input.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  walk(data, size);
  return 0;
}
