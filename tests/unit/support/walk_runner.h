#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interpreter_state.h"
#include "engine/pass_hooks.h"
#include "surface/report_error.h"
#include "tests/unit/support/fake_environment.h"
#include "tests/unit/support/recording_canvas.h"

namespace cellprint::test_support {

// A pass for tests: counts the report-begin calls, writes each page break
// down (also into the canvas log as "page N at X,Y", with the cursor the
// break left), may stop the walk at a page, and draws every cell on the
// recording canvas when it has one.
class TestPass final : public PassHooks {
 public:
  explicit TestPass(RecordingCanvas* canvas) : canvas_(canvas) {}

  void reportBegin(InterpreterState& state) override {
    ++reportBegins;
    reportBegunAtHook.push_back(state.ReportBegun);
  }
  PageBreakAction pageBreak(InterpreterState& state) override;
  Canvas* cellSurface(InterpreterState&) override { return canvas_; }
  void passEnd(InterpreterState&) override { ++passEnds; }
  std::optional<int> pageTotal(InterpreterState&) override {
    ++pageTotalAsked;
    return pagesOfReport;
  }

  int reportBegins = 0;
  std::vector<int> reportBegunAtHook;  // ReportBegun as each report-begin call saw it
  int passEnds = 0;
  std::vector<int> pageBreaks;  // the page each break began
  int stopAtPage = 0;           // a break that begins this page stops the walk; 0 never
  int pagesOfReport = 0;        // what "{pages}" becomes
  int pageTotalAsked = 0;

 private:
  RecordingCanvas* canvas_;
};

struct WalkOptions {
  int pixelsPerInch = 96;  // both directions
  int pageHeight = 1000000;
  bool withCanvas = true;  // false: no surface, cells are not drawn (as in a count)
  int stopAtPage = 0;
};

// One walk over a script held in memory, with everything it touches kept for
// the test to look at afterwards.
class WalkRun {
 public:
  explicit WalkRun(WalkOptions options = {});

  // Walks the script. A ReportError is kept in error instead of thrown.
  void run(const std::string& script, const QString& fileName = QStringLiteral("test.txt"));

  // "FILE:LINE: message" of the failure, or "" when the walk ended normally.
  std::string errorText() const { return error ? error->describe().toStdString() : std::string(); }

  WalkOptions options;
  RecordingCanvas canvas;
  FakeEnvironment environment;
  TestPass pass;
  InterpreterState state;
  std::optional<ReportError> error;
};

// The lines joined with LF, so line N of the script is element N - 1.
std::string scriptOf(std::initializer_list<std::string_view> lines);

}  // namespace cellprint::test_support
