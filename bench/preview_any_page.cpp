// Reaching any page in the window: after a count has found where each page
// starts, the preview (and the one-page print) of the last page of a long
// report against the same of its first page, in one process, as the window
// runs them. Best of three of each; the figures of a walk from the top are
// printed beside them.
//
//   preview_any_page SCRIPT OUT_FOLDER
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "passes/report.h"
#include "qt/disk_files.h"
#include "qt/file_target.h"
#include "qt/qt_bitmap.h"
#include "qt/qt_canvas.h"
#include "qt/qt_page_image.h"
#include "qt/stderr_messages.h"

using namespace cellprint;

namespace {

double bestOfThree(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer timer;
    timer.start();
    run();
    best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  return best;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: preview_any_page SCRIPT OUT_FOLDER\n");
    return 2;
  }
  QGuiApplication application(argc, argv);
  const ScriptSource script{QString::fromLocal8Bit(argv[1])};
  const QString out = QString::fromLocal8Bit(argv[2]);
  DiskFiles files;
  QtBitmapLoader bitmaps;
  StderrMessages messages;
  const PassEnvironment environment{files, bitmaps, messages};
  FileTargetPrinter printer(FileTargetPrinter::Kind::Pdf, out + QStringLiteral("/page.pdf"));
  ScratchCanvas scratch(96);
  const ScreenResolution screen{96, 96};

  Report report(script, printer, environment, scratch, CountFinds::PagesAndStarts);
  Report fromTheTop(script, printer, environment, scratch);  // never counted: no page starts
  QElapsedTimer countTimer;
  countTimer.start();
  const int pages = report.count(NoScriptNotice::Silent).value_or(0);
  const double count = static_cast<double>(countTimer.nsecsElapsed()) / 1e9;
  if (pages < 2) {
    std::fprintf(stderr, "preview_any_page: the script has %d pages; it needs two at least\n", pages);
    return 1;
  }

  const auto previewOf = [&](int page, Report& of) {
    return bestOfThree([&] {
      scratch.restoreDefaults();  // as the window starts every pass
      QtPageImageMaker images(screen.dpiY);
      const PreviewResult result = of.preview(page, screen, images);
      if (!result.show || images.lastImage() == nullptr) std::abort();
    });
  };
  const auto printOf = [&](int page, Report& of) {
    return bestOfThree([&] {
      scratch.restoreDefaults();
      if (!of.printPage(page).jobBegun) std::abort();
    });
  };
  const double firstPreview = previewOf(1, report);
  const double lastPreview = previewOf(pages, report);
  const double lastPreviewFromTop = previewOf(pages, fromTheTop);
  const double firstPrint = printOf(1, report);
  const double lastPrint = printOf(pages, report);

  std::printf("pages: %d; count that finds the page starts: %.3f s (%zu starts kept)\n", pages, count,
              report.pageStarts().size());
  std::printf("preview of page 1:            %.4f s\n", firstPreview);
  std::printf("preview of page %d:        %.4f s, %.2f x page 1 (target 1.20 or less)\n", pages, lastPreview,
              lastPreview / firstPreview);
  std::printf("  the same from the top:      %.4f s, %.1f x page 1\n", lastPreviewFromTop,
              lastPreviewFromTop / firstPreview);
  std::printf("one-page print of page 1:     %.4f s\n", firstPrint);
  std::printf("one-page print of page %d: %.4f s, %.2f x page 1\n", pages, lastPrint, lastPrint / firstPrint);
  return 0;
}
