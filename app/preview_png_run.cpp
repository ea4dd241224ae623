#include "app/preview_png_run.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <optional>
#include <system_error>

#include "app/walk_ahead.h"
#include "engine/vocabulary.h"
#include "passes/report.h"
#include "qt/png_writer.h"
#include "qt/qt_canvas.h"
#include "qt/qt_page_image.h"
#include "qt/safe_output_file.h"
#include "qt/stderr_messages.h"
#include "surface/native_path.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

// Encoded in memory, then written whole: a write that fails leaves an
// earlier file of that name as it was, and says why.
ExitStatus writePageImage(const Job& job, QtPageImage& image) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  SafeOutputFile file(job.previewImage, NameOrigin::Given);
  bool written = writePng(image.finishedImage(), buffer) && file.open();
  if (written) {
    file.device()->write(encoded);
    written = file.commit();
  }
  if (!written) {
    const QString reason =
        file.errorString().isEmpty() ? QStringLiteral("the image could not be encoded") : file.errorString();
    writeLine(stderr,
              stderrText(QStringLiteral("Cannot write file %1: %2").arg(readablePath(job.previewImage), reason), {}));
    return ExitStatus::ReportFailed;
  }
  return ExitStatus::Done;
}

// While the pages before are walked on the other thread: the fonts of the
// report's first cells are found and the letters of its code page drawn in
// them once on this thread, which draws the page. The page then finds them
// ready, when it uses the fonts its report began with, as most do.
void warmUpFonts(const std::vector<WalkAhead::Font>& fonts, int screenDpi) {
  static const QString kLetters = QStringLiteral(
      "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz "
      "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя "
      ".,:;!?-–—№%()«»\"'/+=*");
  QtPageImageMaker maker(screenDpi);
  Canvas& canvas = maker.make(2400, 48).canvas();
  for (const WalkAhead::Font& font : fonts) {
    canvas.setFontName(font.name);
    canvas.setFontSize(font.points);
    canvas.setFontStyle(fontStyleSet(font.styleCode));
    canvas.textOut(0, 0, kLetters);
  }
}

}  // namespace

ExitStatus runPreviewPng(const Job& job, Printer& printer, PassEnvironment environment,
                         const std::function<void()>& startPlatform) {
  const int page = job.page.value_or(1);
  // The first page is drawn from the top anyway; so is every page when no
  // second thread can be had.
  std::optional<WalkAhead> ahead;
  try {
    if (page > 1) ahead.emplace(page, job.script, printer, environment.files);
  } catch (const std::system_error&) {
    ahead.reset();
  }
  startPlatform();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const ScreenResolution resolution{qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY())};
  if (ahead) warmUpFonts(ahead->firstFonts(), resolution.dpiY);
  ScratchCanvas scratch(resolution.dpiY);
  QtPageImageMaker images(resolution.dpiY);
  try {
    PageStarts* starts = ahead ? ahead->finish(environment) : nullptr;
    // The messages of the lines walked ahead have been shown already.
    MessagesFromLine messages(environment.messages, starts ? ahead->resumeLine() : 0);
    Report report(job.script, printer, PassEnvironment{environment.files, environment.bitmaps, messages}, scratch);
    if (starts) report.pageStarts() = std::move(*starts);
    const PreviewResult result = report.preview(page, resolution, images);
    QtPageImage* image = images.lastImage();
    if (!result.show || image == nullptr) {
      // Named as the print names it: the page belongs to the script.
      writeLine(stderr, QStringLiteral("%1: the report has no page %2").arg(readablePath(job.script.path)).arg(page));
      return ExitStatus::ReportFailed;
    }
    return writePageImage(job, *image);
  } catch (const ReportError& error) {
    writeLine(stderr, stderrText(error.message(), error.place()));
    return ExitStatus::ReportFailed;
  }
}

}  // namespace cellprint
