// Page starts on the real canvas: every page of a report whose fonts, colours,
// pens and transparency carry from page to page, previewed and printed alone
// from the page starts of a count, has the pixels of the same page walked
// from the top.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "passes/count_pages_pass.h"
#include "passes/preview_pass.h"
#include "passes/print_page_pass.h"
#include "qt/disk_files.h"
#include "qt/file_target.h"
#include "qt/qt_bitmap.h"
#include "qt/qt_canvas.h"
#include "qt/qt_page_image.h"
#include "qt/stderr_messages.h"

namespace cellprint {
namespace {

// Builds one long script and its picture in a temporary folder, then renders single pages of it by
// preview or by print. Each helper takes the page starts or null, where null means walking the
// script from the top, so a test can compare the two images of a page. A helper that gets no page
// returns a null image.
class PageStartsPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // A picture whose bottom-left colour goes when it is drawn transparent.
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 0));
    for (int x = 0; x < 12; ++x) picture.setPixelColor(x, 7, QColor(255, 0, 255));
    ASSERT_TRUE(picture.save(dir_.filePath(QStringLiteral("mark.bmp")), "BMP"));

    std::string s = "BeginReport\nTextSizeGlobal 10\nFontNameGlobal Liberation Serif\nPenSizeGlobal 2\n";
    // The settings change at unrelated intervals, so pages begin with different mixtures of them
    // in force. Transparency, for example, goes on at rows 0, 26 and 52 and off at rows 13 and 39.
    for (int r = 0; r < 60; ++r) {
      if (r % 9 == 4) s += "PenColor GREEN\nFontColor BLUE\n";  // taken by the next cell
      s += "BeginCell\nWidth 40\nHeight " + std::to_string(9 + r % 4) + "\n";
      if (r % 7 == 0) s += "FontColor RED\nBrushColor YELLOW\n";
      if (r % 11 == 0) s += "TextSizeGlobal " + std::to_string(8 + r % 5) + "\nFontNameGlobal Liberation Mono\n";
      if (r % 13 == 0) s += (r % 2 ? "NoTransparent\n" : "Transparent\n");
      if (r % 5 == 0) s += "PenSizeLocal 4\nFontStyle Bold\n";
      if (r % 3 == 0) s += "ImageDraw " + dir_.filePath(QStringLiteral("mark.bmp")).toStdString() + "\n";
      s += (r % 2 ? "Align Wrap\n" : "Align Center\n");
      s += "FramedText row " + std::to_string(r) + " of the report, long enough to wrap\nShowFrame\n";
      // The second cell is at least 14 high and the first at most 12, so in these rows the cell
      // beside is the taller: row 4 has 9 and 18.
      if (r % 3 == 1) s += "EndCell\nBeginCell\nWidth 30\nHeight " + std::to_string(14 + r % 9) + "\nText beside\n";
      s += "NextString\nEndCell\n";
    }
    s += "EndReport\n";
    script_.path = dir_.filePath(QStringLiteral("report.txt"));
    QFile file(script_.path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed, and its buffer written out, when it goes out of scope at the end of
    // SetUp, before a pass reads the script.
    file.write(s.data(), static_cast<qint64>(s.size()));
  }

  // A6 at 150 dpi: several pages, small images.
  std::unique_ptr<FileTargetPrinter> png(const QString& name) {
    return std::make_unique<FileTargetPrinter>(FileTargetPrinter::Kind::Png, dir_.filePath(name),
                                               QPageSize(QPageSize::A6), 150);
  }
  QImage previewOf(int page, const PageStarts* starts) {
    const auto printer = png(QStringLiteral("unused-%d.png"));
    ScratchCanvas scratch(96);
    QtPageImageMaker images(96);
    const PreviewResult result =
        preview(page, script_, *printer, ScreenResolution{96, 96}, scratch, images, environment(), starts);
    return result.show && images.lastImage() ? images.lastImage()->finishedImage() : QImage();
  }
  QImage printOf(int page, const PageStarts* starts, const QString& name) {
    const auto printer = png(name + QStringLiteral("-%d.png"));
    ScratchCanvas scratch(96);
    if (!printPage(page, script_, *printer, scratch, environment(), nullptr, starts).jobBegun) return {};
    // The page is printed alone, so its file is numbered 1 whatever its place in the report.
    return QImage(dir_.filePath(name + QStringLiteral("-1.png")));
  }
  PassEnvironment environment() { return {files_, bitmaps_, messages_}; }

  QTemporaryDir dir_;
  ScriptSource script_;
  DiskFiles files_;
  QtBitmapLoader bitmaps_;
  StderrMessages messages_;
};

TEST_F(PageStartsPixels, EveryPageHasThePixelsOfTheWalkFromTheTop) {
  const auto printer = png(QStringLiteral("count-%d.png"));
  PageStarts starts;
  // A count that fails becomes 0 and is caught by the next check. The printer has the same paper
  // and resolution as those in the helpers, so the page breaks agree.
  const int pages = countPages(script_, *printer, environment(), NoScriptNotice::Silent, &starts).value_or(0);
  ASSERT_GE(pages, 4);
  // Page 1 begins at the top and needs no start, hence one fewer than the pages, and the loop
  // begins at page 2.
  ASSERT_GE(starts.size(), static_cast<std::size_t>(pages - 1));
  for (int page = 2; page <= pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const QImage shown = previewOf(page, &starts);
    // Needed before the comparison, as two null images would count as equal.
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, previewOf(page, nullptr));
    // Each print has a file name of its own, such as from-start-3-1.png and from-top-3-1.png, so
    // neither can read back the other's picture.
    const QImage printed = printOf(page, &starts, QStringLiteral("from-start-%1").arg(page));
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(printed, printOf(page, nullptr, QStringLiteral("from-top-%1").arg(page)));
  }
}

}  // namespace
}  // namespace cellprint
