#pragma once

#include "engine/page_starts.h"
#include "engine/script_source.h"
#include "surface/canvas.h"
#include "surface/page_image.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// The screen the preview draws for: its pixels per inch.
struct ScreenResolution {
  int dpiX = 96;
  int dpiY = 96;
};

// The sizes the preview works with. The printer's page is taken in whole
// inches (the fraction of an inch is dropped first) at the screen's pixels
// per inch. The page image is 8/7 of that page wide and 10/9 of it high,
// leaving room past the page's right and bottom edges, where a cell that
// runs over them still shows. The preview window's client area is as wide
// as the image and two thirds of the page high, so it fits on a screen and
// scrolls to the rest.
struct PreviewGeometry {
  int screenPageWidth = 0;   // the page's whole inches across x the screen's pixels per inch
  int screenPageHeight = 0;  // the page's whole inches down x the screen's pixels per inch
  int imageWidth() const { return screenPageWidth * 8 / 7; }
  int imageHeight() const { return screenPageHeight * 10 / 9; }
  int clientWidth() const { return screenPageWidth * 8 / 7; }
  int clientHeight() const { return screenPageHeight * 2 / 3; }
};
PreviewGeometry previewGeometry(const Printer& printer, ScreenResolution screen);

struct PreviewResult {
  bool show = false;           // the preview window is to be shown
  PageImage* image = nullptr;  // the requested page, the maker's last; none for a page below 1
  PreviewGeometry geometry;
};

// The preview pass: pages are broken at the printer's scale, cells drawn at
// the screen's; the pages before the requested one go to the scratch canvas,
// the requested one into a page image, and the walk stops where that page
// ends. Nothing is shown for a page the report does not reach. With no
// script chosen, the message "Не задан файл".
// Page starts found by a count of this script for this printer let the walk
// begin near the page, when the screen has no more pixels per inch than the
// printer (the count then checked every size the walk would pass over).
PreviewResult preview(int requestedPage, const ScriptSource& script, const Printer& printer, ScreenResolution screen,
                      Canvas& scratch, PageImageMaker& images, PassEnvironment environment,
                      const PageStarts* pageStarts = nullptr);

}  // namespace cellprint
