/*
 * Walks the script with the scratch canvas as surface until the requested page begins, then points
 * the walk's state at a new page image. The hooks make that switch at a page break and end the
 * walk at the next one. The result is read afterwards from two places: the state tells how far the
 * walk got, the hooks hold the image.
 */
#include "passes/preview_pass.h"

#include "passes/pass_start.h"
#include "passes/require_script.h"
#include "passes/walk_to_page.h"

namespace cellprint {
namespace {

class PreviewHooks final : public PassHooks {
 public:
  PreviewHooks(int requestedPage, PageImageMaker& images, const PreviewGeometry& geometry, PageTotal& pageTotal)
      : requestedPage_(requestedPage), images_(images), geometry_(geometry), pageTotal_(pageTotal) {}

  // Makes the requested page's image and draws on it from now on.
  void makePageImage(InterpreterState& state) {
    previewActive_ = true;
    image = &images_.make(geometry_.imageWidth(), geometry_.imageHeight());
    state.Surface = &image->canvas();
  }

  // CurrentPage already names the page that begins: for a request of 3, the break that arrives
  // with 3 makes the image and the one with 4 stops the walk. A request below 1 never turns
  // previewActive_ on, so this never stops its walk.
  PageBreakAction pageBreak(InterpreterState& state) override {
    if (state.CurrentPage > requestedPage_ && previewActive_) {
      previewActive_ = false;
      return PageBreakAction::StopWalk;
    }
    if (state.CurrentPage == requestedPage_ && !previewActive_) makePageImage(state);
    return PageBreakAction::Continue;
  }
  std::optional<int> pageTotal(InterpreterState&) override { return pageTotal_.count(); }

  // Borrowed from the image maker; stays null when the requested page is never begun.
  PageImage* image = nullptr;

 private:
  int requestedPage_;
  PageImageMaker& images_;
  const PreviewGeometry& geometry_;
  PageTotal& pageTotal_;
  bool previewActive_ = false;
};

}  // namespace

PreviewGeometry previewGeometry(const Printer& printer, ScreenResolution screen) {
  const int printerDpiX = printer.pixelsPerInchX(), printerDpiY = printer.pixelsPerInchY();
  PreviewGeometry geometry;
  // Dividing first drops the fraction: 4960 pixels at 600 per inch are 8 inches, or 768 screen
  // pixels at 96. A printer that reports no resolution leaves the size at 0 instead of dividing by
  // zero.
  if (printerDpiX > 0) geometry.screenPageWidth = printer.pageWidth() / printerDpiX * screen.dpiX;
  if (printerDpiY > 0) geometry.screenPageHeight = printer.pageHeight() / printerDpiY * screen.dpiY;
  return geometry;
}

PreviewResult preview(int requestedPage, const ScriptSource& script, const Printer& printer, ScreenResolution screen,
                      Canvas& scratch, PageImageMaker& images, PassEnvironment environment,
                      const PageStarts* pageStarts) {
  PreviewResult result;
  result.geometry = previewGeometry(printer, screen);
  PassStart start(script, printer, environment, &scratch, noScriptMessage(), CellResolution{screen.dpiX, screen.dpiY});
  if (!start.scriptChosen) return result;
  InterpreterState& state = start.state;
  PreviewHooks hooks(requestedPage, images, result.geometry, start.pageTotal);
  // No page break begins page 1: its image is made before the walk.
  if (state.CurrentPage == requestedPage) hooks.makePageImage(state);
  // Both directions must pass: a 96 by 96 screen on a 600 by 600 printer may use the stored
  // starts, a 1200 by 1200 one gets none.
  const bool coarserThanPrinter = screen.dpiX <= printer.pixelsPerInchX() && screen.dpiY <= printer.pixelsPerInchY();
  const PageLayout layout = PageLayout::of(printer, CanvasSettings::of(scratch));
  walkToPage(requestedPage, script, state, hooks, environment, coarserThanPrinter ? pageStarts : nullptr, layout);
  // Tells only that the walk got as far as the page; for a request below 1 it holds while the
  // image stays null.
  result.show = state.CurrentPage >= requestedPage;
  result.image = hooks.image;
  return result;
}

}  // namespace cellprint
