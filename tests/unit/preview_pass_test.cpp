// The preview pass on a fake printer and recording page images: page breaks
// at the printer's scale, cells at the screen's.
#include "passes/preview_pass.h"

#include <gtest/gtest.h>

#include "tests/unit/support/fake_environment.h"
#include "tests/unit/support/fake_printer.h"
#include "tests/unit/support/recording_canvas.h"
#include "tests/unit/support/recording_page_image.h"
#include "tests/unit/support/script_on_disk.h"

namespace cellprint::test_support {
namespace {

// 10 mm rows: 236 pixels at 600 dpi, 37 at 96; 28 fit a page 6800 high.
std::string rows(int count) {
  std::string script = "BeginReport\n";
  for (int i = 1; i <= count; ++i) {
    script += "BeginCell\nWidth 10\nHeight 10\nShowFrame\nFramedText " + std::to_string(i) + "\nNextString\nEndCell\n";
  }
  return script;
}

class Preview : public ::testing::Test {
 protected:
  ScriptSource script(const std::string& text) { return ScriptSource{scripts_.write(text)}; }
  PreviewResult run(int page, const std::string& text) {
    return preview(page, script(text), printer_, ScreenResolution{96, 96}, scratch_, images_, environment_);
  }
  static std::vector<std::string> texts(const RecordingCanvas& canvas) {
    std::vector<std::string> out;
    for (const std::string& line : canvas.drawingLog()) {
      if (line.starts_with("textRect")) out.push_back(line.substr(line.rfind(' ') + 1));
    }
    return out;
  }
  static RecordingCanvas& imageCanvas(const PreviewResult& result) {
    return static_cast<RecordingPageImage&>(*result.image).recording;
  }

  ScriptOnDisk scripts_;
  FakePrinter printer_{600, 6800, 4800};
  RecordingCanvas scratch_;
  RecordingImageMaker images_;
  FakeEnvironment environment_;
};

TEST(PreviewGeometry, WholeInchesTimesScreenResolution) {
  const struct {
    int pageWidth, pageHeight, imageWidth, imageHeight, clientWidth, clientHeight;
  } cases[] = {
      {4800, 6800, 877, 1173, 877, 704},
      {4799, 6800, 768, 1173, 768, 704},  // 7 whole inches across
      {4958, 7017, 877, 1173, 877, 704},  // A4 at 600 dpi
  };
  for (const auto& c : cases) {
    FakePrinter printer(600, c.pageHeight, c.pageWidth);
    const PreviewGeometry g = previewGeometry(printer, ScreenResolution{96, 96});
    EXPECT_EQ(g.imageWidth(), c.imageWidth) << c.pageWidth;
    EXPECT_EQ(g.imageHeight(), c.imageHeight) << c.pageHeight;
    EXPECT_EQ(g.clientWidth(), c.clientWidth);
    EXPECT_EQ(g.clientHeight(), c.clientHeight);
  }
}

TEST_F(Preview, FirstPageHoldsThePrintersRowsAtScreenScale) {
  const PreviewResult result = run(1, rows(30));
  ASSERT_TRUE(result.show);
  ASSERT_TRUE(result.image);
  EXPECT_EQ(result.image->width(), 877);
  EXPECT_EQ(result.image->height(), 1173);
  const auto drawn = texts(imageCanvas(result));
  ASSERT_EQ(drawn.size(), 28u);  // the 29th row opens page 2 and is not drawn
  EXPECT_EQ(drawn.back(), "\"28\"");
  // 28 rows of 37 screen pixels fill the top 1036 pixels.
  EXPECT_EQ(imageCanvas(result).drawingLog()[2 * 27], "rectangle 0,999,38,1037");
  EXPECT_TRUE(texts(scratch_).empty());
}

TEST_F(Preview, LaterPageDrawsEarlierPagesOnScratchAndRunsToTheEnd) {
  const PreviewResult result = run(2, rows(30) + "ImageDraw missing.bmp\n");
  ASSERT_TRUE(result.show);
  EXPECT_EQ(texts(scratch_).size(), 28u);
  EXPECT_EQ(texts(imageCanvas(result)), (std::vector<std::string>{"\"29\"", "\"30\""}));
  EXPECT_EQ(environment_.messages.size(), 1u);  // read to the last line
  EXPECT_EQ(images_.made, 1);
}

TEST_F(Preview, StopsAtTheCellThatOpensTheNextPage) {
  run(1, rows(30) + "ImageDraw missing.bmp\n");
  EXPECT_TRUE(environment_.messages.empty());  // lines after that cell are not read
}

TEST_F(Preview, PagesOutsideTheReport) {
  const PreviewResult beyond = run(3, rows(30));
  EXPECT_FALSE(beyond.show);
  EXPECT_FALSE(beyond.image);
  const PreviewResult below = run(0, rows(30));
  EXPECT_TRUE(below.show);  // shown, sized as a page, with no page image
  EXPECT_FALSE(below.image);
}

TEST_F(Preview, BlankPageImageWithoutReport) {
  const PreviewResult result = run(1, "Width 10\n");
  EXPECT_TRUE(result.show);
  ASSERT_TRUE(result.image);
  EXPECT_TRUE(imageCanvas(result).drawingLog().empty());
}

TEST_F(Preview, StartingSettingsComeFromTheSurfaceOfTheFirstCell) {
  scratch_.settings.fontSize = 20;
  const PreviewResult first = run(1, rows(1));
  EXPECT_EQ(imageCanvas(first).settings.fontSize, 8);  // a fresh image's default
  const PreviewResult second = run(2, rows(29));
  EXPECT_EQ(imageCanvas(second).settings.fontSize, 20);  // as the scratch canvas had it
}

TEST_F(Preview, NoFileSaysSoAndShowsNothing) {
  const PreviewResult result =
      preview(1, ScriptSource{}, printer_, ScreenResolution{96, 96}, scratch_, images_, environment_);
  EXPECT_FALSE(result.show);
  EXPECT_EQ(environment_.messages, (std::vector<std::string>{"Не задан файл"}));
}

}  // namespace
}  // namespace cellprint::test_support
