#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/support/walk_runner.h"

namespace cellprint {
namespace {

using test_support::scriptOf;
using test_support::WalkRun;
using Log = std::vector<std::string>;

// The pictures a walk drew.
Log pictures(const WalkRun& run) {
  Log lines;
  for (const std::string& line : run.canvas.drawingLog()) {
    if (line.starts_with("draw") || line.starts_with("stretchDraw")) lines.push_back(line);
  }
  return lines;
}

class MissingImage : public ::testing::TestWithParam<const char*> {};

// A missing file is reported at its line; the walk goes on and the cell has
// no picture.
TEST_P(MissingImage, MessageThenCellWithoutPicture) {
  WalkRun run;
  run.run(scriptOf({"BeginReport", "BeginCell", "Text before", std::string(GetParam()) + " pictures/logo 2.bmp",
                    "EndCell", "BeginCell", "Text after", "EndCell"}));
  ASSERT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(run.environment.messages, Log{"test.txt:4: Не найден графический файл pictures/logo 2.bmp"});
  EXPECT_EQ(run.canvas.drawingLog(), (Log{"textOut 2,2 \"before\"", "textOut 2,2 \"after\""}));
  EXPECT_TRUE(run.environment.loads.empty());
  EXPECT_EQ(run.pass.passEnds, 1);
}

INSTANTIATE_TEST_SUITE_P(Images, MissingImage, ::testing::Values("ImageDraw", "ImageStretch"));

TEST(Images, MissingNameDecodedFromTheScript) {
  WalkRun run;
  run.run("BeginReport\nImageDraw \xF0\xE8\xF1.bmp\n");  // "рис.bmp" in Windows-1251
  EXPECT_EQ(run.environment.messages, Log{"test.txt:2: Не найден графический файл рис.bmp"});
}

TEST(Images, EmptyNameIsAMissingFile) {
  WalkRun run;
  run.run(scriptOf({"BeginReport", "BeginCell", "ImageStretch", "Text a", "EndCell"}));
  EXPECT_EQ(run.environment.messages, Log{"test.txt:3: Не найден графический файл "});
  EXPECT_TRUE(pictures(run).empty());
  EXPECT_FALSE(run.error);
}

TEST(Images, OneMessagePerImageLine) {
  WalkRun run;
  run.run(
      scriptOf({"BeginReport", "ImageDraw a.bmp", "BeginCell", "ImageStretch a.bmp", "EndCell", "ImageDraw b.bmp"}));
  EXPECT_EQ(run.environment.messages,
            (Log{"test.txt:2: Не найден графический файл a.bmp", "test.txt:4: Не найден графический файл a.bmp",
                 "test.txt:6: Не найден графический файл b.bmp"}));
}

TEST(Images, OnlyTheLastImageLineOfACellIsDrawn) {
  WalkRun run;
  run.environment.addBitmap(QStringLiteral("a.bmp"), 10, 10);
  run.environment.addBitmap(QStringLiteral("b.bmp"), 20, 15);
  run.run(
      scriptOf({"BeginReport", "BeginCell", "Width 10", "Height 10", "ImageDraw a.bmp", "ImageDraw b.bmp", "EndCell",
                "BeginCell", "Width 10", "Height 10", "ImageDraw a.bmp", "ImageStretch b.bmp", "EndCell"}));
  EXPECT_EQ(pictures(run), (Log{"draw 1,1 20x15", "stretchDraw 38,1,73,36 20x15"}));
  EXPECT_EQ(run.environment.loads, (Log{"b.bmp", "b.bmp"}));
}

// An image line before "BeginCell" belongs to the cell that follows.
TEST(Images, ImageLineBeforeBeginCell) {
  WalkRun run;
  run.environment.addBitmap(QStringLiteral("a.bmp"), 10, 10);
  run.run(scriptOf({"BeginReport", "BeginCell", "Width 10", "EndCell", "ImageDraw a.bmp", "BeginCell", "Width 10",
                    "EndCell", "BeginCell", "EndCell"}));
  EXPECT_EQ(pictures(run), Log{"draw 38,1 10x10"});
}

// "Transparent" holds across cells until "NoTransparent", read when the
// picture is drawn.
TEST(Images, TransparentPersists) {
  WalkRun run;
  run.environment.addBitmap(QStringLiteral("a.bmp"), 10, 10);
  run.run(scriptOf({"BeginReport", "BeginCell", "ImageDraw a.bmp", "EndCell",  //
                    "BeginCell", "ImageDraw a.bmp", "Transparent", "EndCell",  //
                    "BeginCell", "ImageStretch a.bmp", "EndCell",              //
                    "BeginCell", "Height 10", "ImageDraw a.bmp", "NoTransparent yes", "EndCell"}));
  EXPECT_EQ(pictures(run), (Log{"draw 1,1 10x10", "draw 1,1 10x10 transparent",
                                "stretchDraw 1,1,-1,-1 10x10 transparent", "draw 1,1 10x10"}));
}

// A file that exists but is no bitmap ends the pass at its cell's "EndCell",
// after the cell's frame and text were drawn.
TEST(Images, FileThatIsNoBitmapEndsThePass) {
  WalkRun run;
  run.environment.addFile(QStringLiteral("photo.jpg"));
  run.run(scriptOf({"BeginReport", "BeginCell", "ImageDraw photo.jpg", "ShowFrame", "Text t", "EndCell", "BeginCell",
                    "Text never", "EndCell"}));
  ASSERT_TRUE(run.error);
  EXPECT_EQ(run.errorText(), "test.txt:6: Bitmap image is not valid");
  EXPECT_TRUE(run.environment.messages.empty());
  EXPECT_EQ(run.canvas.drawingLog(), (Log{"rectangle 0,0,1,1", "textOut 2,2 \"t\""}));
  EXPECT_EQ(run.pass.passEnds, 0);
}

// A missing file after a found one in the same cell: the earlier mode stays
// with the new name, so loading fails at the cell's output.
TEST(Images, MissingFileAfterAFoundOne) {
  WalkRun run;
  run.environment.addBitmap(QStringLiteral("a.bmp"), 10, 10);
  run.run(scriptOf({"BeginReport", "BeginCell", "ImageStretch a.bmp", "ImageDraw gone.bmp", "EndCell"}));
  EXPECT_EQ(run.environment.messages, Log{"test.txt:4: Не найден графический файл gone.bmp"});
  ASSERT_TRUE(run.error);
  EXPECT_EQ(run.error->place().line, 5);
  EXPECT_EQ(run.environment.loads, Log{"gone.bmp"});
  EXPECT_TRUE(pictures(run).empty());
}

}  // namespace
}  // namespace cellprint
