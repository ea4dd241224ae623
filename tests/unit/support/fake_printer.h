#pragma once

#include <string>
#include <vector>

#include "surface/printer.h"
#include "surface/report_error.h"
#include "tests/unit/support/recording_canvas.h"

namespace cellprint::test_support {

// A printer that is only its numbers: any resolution and page size, a
// recording canvas, and job calls written down in jobCalls and, as
// "job beginDoc" and so on, in the canvas's log among the drawing. An unavailable
// printer fails as soon as its resolution is asked for.
class FakePrinter final : public Printer {
 public:
  FakePrinter(int pixelsPerInch, int pageHeight, int pageWidth = 1000)
      : ppiX_(pixelsPerInch), ppiY_(pixelsPerInch), pageWidth_(pageWidth), pageHeight_(pageHeight) {}

  int pixelsPerInchX() const override {
    if (unavailable) throw ReportError(QStringLiteral("no printer"));
    return ppiX_;
  }
  int pixelsPerInchY() const override {
    if (unavailable) throw ReportError(QStringLiteral("no printer"));
    return ppiY_;
  }
  int pageWidth() const override { return pageWidth_; }
  int pageHeight() const override { return pageHeight_; }
  Orientation orientation() const override { return orientation_; }
  void setOrientation(Orientation o) override { orientation_ = o; }

  Canvas& canvas() override {
    ++canvasRequests;
    return canvas_;
  }
  void beginDoc() override {
    if (jobOpen_) throw ReportError(QStringLiteral("a print job is already open"));
    jobOpen_ = true;
    job("beginDoc");
  }
  void newPage() override { job("newPage"); }
  void endDoc() override {
    jobOpen_ = false;
    job("endDoc");
  }
  void abortDoc() override {
    if (!jobOpen_) return;
    jobOpen_ = false;
    job("abortDoc");
  }
  bool jobOpen() const override { return jobOpen_; }

  void setPixelsPerInch(int x, int y) {
    ppiX_ = x;
    ppiY_ = y;
  }

  RecordingCanvas& recording() { return canvas_; }

  std::vector<std::string> jobCalls;
  int canvasRequests = 0;
  bool unavailable = false;

 private:
  void job(const std::string& call) {
    jobCalls.push_back(call);
    canvas_.note("job " + call);
  }

  int ppiX_;
  int ppiY_;
  int pageWidth_;
  int pageHeight_;
  Orientation orientation_ = Orientation::Portrait;
  RecordingCanvas canvas_;
  bool jobOpen_ = false;
};

}  // namespace cellprint::test_support
