// The BMP Suite pictures: the good ones load with their sizes and colours,
// the questionable and bad ones load the same every time or are refused.

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <vector>

#include "bitmap_support.h"

namespace cellprint::test {
namespace {

// The loader's refusal names the file.
QString notValid(const QString& path) {
  // The tests compare this text with the loader's message as a whole, so a change of wording there
  // must be made here too, and the path has to be spelled as it was given to the loader.
  return QStringLiteral("Bitmap image is not valid: %1 (pictures must be BMP files)").arg(path);
}

// The directory macro has to be a quoted literal, because it is joined to the slash at compile
// time. The name brings its own subfolder, as in "g/pal1.bmp".
QString suiteFile(const QString& name) { return QStringLiteral(CELLPRINT_BMPSUITE_DIR "/") + name; }

// A folder that is missing gives an empty list, not an error, so callers check the number of files
// or compare the list before relying on it. Subfolders are not searched.
QStringList suiteFolder(const QString& folder) {
  QStringList paths;
  const QDir dir(suiteFile(folder));
  for (const QString& name : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name)) {
    paths << dir.filePath(name);
  }
  return paths;
}

// Coordinates count from the top left of the decoded picture, whichever way up the file stores its
// rows.
struct Probe {
  int x;
  int y;
  QRgb colour;
};

struct GoodCase {
  const char* file;
  int width;
  int height;
  // Largest difference per channel: 16-bit pictures carry 5 or 6 bits.
  int tolerance;
  std::vector<Probe> probes;
  bool grey = false;  // every pixel has red = green = blue
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoodCase. Failures then show the file name instead of the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.file; }

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// The suite's picture: red, green and blue bars along the top, black at
// the bottom left, white inside the letter B.
std::vector<Probe> barsPicture(int height) {
  // Only the black probe follows the height: 64 rows put it at y = 63, 62 rows at y = 61. The
  // white probe is fixed at row 30, so a picture laid out otherwise lists its own probes.
  return {{0, 0, kRed}, {32, 0, kGreen}, {64, 0, kBlue}, {0, height - 1, kBlack}, {27, 30, kWhite}};
}

const std::vector<GoodCase>& goodCases() {
  // The tolerance of 8 covers 5-bit channels widened by a plain shift: 31 becomes 248, which is 7
  // short of 255. Grey pictures probe only black and white here and leave the rest to the grey
  // flag.
  static const std::vector<GoodCase> cases = {
      {"pal1.bmp", 127, 64, 0, {{0, 0, kWhite}, {0, 63, kBlack}, {27, 30, kWhite}, {26, 30, kBlack}}},
      {"pal1wb.bmp", 127, 64, 0, {{0, 0, kWhite}, {0, 63, kBlack}, {27, 30, kWhite}, {26, 30, kBlack}}},
      {"pal1bg.bmp", 127, 64, 0, {{0, 0, qRgb(64, 255, 64)}, {0, 63, qRgb(64, 64, 255)}}},
      {"pal4.bmp", 127, 64, 0, barsPicture(64)},
      {"pal4rle.bmp", 127, 64, 0, barsPicture(64)},
      {"pal4gs.bmp", 127, 64, 0, {{0, 63, kBlack}, {27, 30, kWhite}}, true},
      {"pal8.bmp", 127, 64, 0, barsPicture(64)},
      {"pal8-0.bmp", 127, 64, 0, barsPicture(64)},
      {"pal8gs.bmp", 127, 64, 0, {{0, 63, kBlack}, {27, 30, kWhite}}, true},
      {"pal8nonsquare.bmp", 127, 32, 0, {{0, 0, kRed}, {32, 0, kGreen}, {64, 0, kBlue}, {0, 31, kBlack}}},
      {"pal8os2.bmp", 127, 64, 0, barsPicture(64)},
      {"pal8rle.bmp", 127, 64, 0, barsPicture(64)},
      {"pal8topdown.bmp", 127, 64, 0, barsPicture(64)},
      {"pal8v4.bmp", 127, 64, 0, barsPicture(64)},
      {"pal8v5.bmp", 127, 64, 0, barsPicture(64)},
      {"pal8w124.bmp", 124, 61, 0, {{0, 0, kRed}, {32, 0, kGreen}, {64, 0, kBlue}, {27, 30, kWhite}}},
      {"pal8w125.bmp", 125, 62, 0, barsPicture(62)},
      {"pal8w126.bmp", 126, 63, 0, barsPicture(63)},
      {"rgb16.bmp", 127, 64, 8, barsPicture(64)},
      {"rgb16bfdef.bmp", 127, 64, 8, barsPicture(64)},
      {"rgb16-565.bmp", 127, 64, 8, barsPicture(64)},
      {"rgb16-565pal.bmp", 127, 64, 8, barsPicture(64)},
      {"rgb24.bmp", 127, 64, 0, barsPicture(64)},
      {"rgb24pal.bmp", 127, 64, 0, barsPicture(64)},
      {"rgb32.bmp", 127, 64, 0, barsPicture(64)},
      {"rgb32bf.bmp", 127, 64, 0, barsPicture(64)},
      {"rgb32bfdef.bmp", 127, 64, 0, barsPicture(64)},
  };
  return cases;
}

class GoodSuiteFile : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodSuiteFile, LoadsWithItsSizeAndColours) {
  const GoodCase& c = GetParam();
  const LoadOutcome outcome = loadTwiceAndCompare(suiteFile(QStringLiteral("g/") + c.file));
  ASSERT_EQ(outcome.error, QString());
  // The size checks are fatal because the probes and the grey scan below use the listed size as
  // their bounds; a smaller picture would be read outside its pixels.
  ASSERT_EQ(outcome.argb.width(), c.width);
  ASSERT_EQ(outcome.argb.height(), c.height);
  for (const Probe& p : c.probes) {
    const QRgb got = outcome.argb.pixel(p.x, p.y);
    EXPECT_LE(std::abs(qRed(got) - qRed(p.colour)), c.tolerance) << p.x << "," << p.y;
    EXPECT_LE(std::abs(qGreen(got) - qGreen(p.colour)), c.tolerance) << p.x << "," << p.y;
    EXPECT_LE(std::abs(qBlue(got) - qBlue(p.colour)), c.tolerance) << p.x << "," << p.y;
    // Alpha gets no tolerance: even a 16-bit picture must come out fully opaque.
    EXPECT_EQ(qAlpha(got), 255) << p.x << "," << p.y;
  }
  if (c.grey) {
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const QRgb got = outcome.argb.pixel(x, y);
        // Stopping at the first coloured pixel keeps a wrong palette from reporting up to 127 x 64
        // = 8128 failures.
        ASSERT_TRUE(qRed(got) == qGreen(got) && qGreen(got) == qBlue(got)) << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Suite, GoodSuiteFile, ::testing::ValuesIn(goodCases()));

TEST(GoodSuiteFiles, AllOfTheFolderAreListed) {
  QStringList listed;
  for (const GoodCase& c : goodCases()) listed << suiteFile(QStringLiteral("g/") + c.file);
  // The table is not in name order (pal1wb comes before pal1bg), while the folder listing is. Once
  // sorted, the comparison fails both for a file missing from the table and for an entry with no
  // file.
  listed.sort();
  EXPECT_EQ(listed, suiteFolder(QStringLiteral("g")));
}

// Files that store one picture in different ways decode to the same pixels.
TEST(GoodSuiteFiles, EncodingsOfOnePictureGiveTheSamePixels) {
  // The 16-bit files stay in families of their own because 5 or 6 bits per channel round colours
  // differently from 8. The file pal1bg is in no family, since its two colours are green and blue.
  const std::vector<QStringList> families = {
      {"rgb24.bmp", "rgb24pal.bmp", "rgb32.bmp", "rgb32bf.bmp", "rgb32bfdef.bmp"},
      {"pal8.bmp", "pal8-0.bmp", "pal8os2.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal8v4.bmp", "pal8v5.bmp"},
      {"pal4.bmp", "pal4rle.bmp"},
      {"rgb16.bmp", "rgb16bfdef.bmp"},
      {"rgb16-565.bmp", "rgb16-565pal.bmp"},
      {"pal1.bmp", "pal1wb.bmp"},
  };
  for (const QStringList& family : families) {
    const QImage reference = loadOutcome(suiteFile("g/" + family.front())).argb;
    // Two null images compare equal, so without this check a family of which nothing loaded could
    // pass.
    ASSERT_FALSE(reference.isNull()) << family.front().toStdString();
    for (const QString& name : family) {
      EXPECT_EQ(loadOutcome(suiteFile("g/" + name)).argb, reference) << name.toStdString();
    }
  }
}

// A 1-bit picture is monochrome when its colour table is black, then white;
// its indices are those of the file, whatever order Qt prefers.
TEST(GoodSuiteFiles, MonochromeMeansABlackThenWhiteTable) {
  struct Case {
    const char* file;
    bool monochrome;
    int indexAtTopLeft;  // the top left pixel is white or green
  };
  // Index and colour are separate matters: pal1 and pal1wb both show white at the top left, but
  // the first stores it as index 1 and the second as index 0. A loader that reordered the table
  // would keep the colours and fail on the index.
  for (const Case& c : {Case{"g/pal1.bmp", true, 1}, Case{"g/pal1wb.bmp", false, 0}, Case{"g/pal1bg.bmp", false, 1},
                        Case{"q/pal1p1.bmp", false, 0}}) {
    const LoadOutcome outcome = loadOutcome(suiteFile(c.file));
    ASSERT_EQ(outcome.error, QString()) << c.file;
    EXPECT_EQ(outcome.monochrome, c.monochrome) << c.file;
    EXPECT_EQ(outcome.format, QImage::Format_Mono) << c.file;
    EXPECT_EQ(outcome.indices.front(), c.indexAtTopLeft) << c.file;
  }
}

TEST(BadSuiteFiles, LoadTheSameEveryTimeOrAreRefused) {
  QStringList files = suiteFolder(QStringLiteral("b")) + suiteFolder(QStringLiteral("crafted"));
  // The count covers both folders together and keeps the loop from passing on an empty list. It
  // has to change whenever a file is added or removed.
  ASSERT_EQ(files.size(), 25);
  for (const QString& path : files) {
    const LoadOutcome outcome = loadTwiceAndCompare(path);
    // Either result is accepted, and the pixels of a picture that loads are not judged here; a
    // refusal must carry the exact message.
    if (!outcome.error.isEmpty()) {
      EXPECT_EQ(outcome.error, notValid(path)) << path.toStdString();
    }
  }
}

TEST(QuestionableSuiteFiles, LoadTheSameEveryTimeOrAreRefused) {
  const QStringList files = suiteFolder(QStringLiteral("q"));
  ASSERT_EQ(files.size(), 41);
  for (const QString& path : files) {
    const LoadOutcome outcome = loadTwiceAndCompare(path);
    if (!outcome.error.isEmpty()) {
      EXPECT_EQ(outcome.error, notValid(path)) << path.toStdString();
    }
  }
}

// Files on which Qt alone reports success with pixels it never read.
TEST(BadSuiteFiles, DangerousFilesAreRefused) {
  for (const char* file :
       {"b/shortfile.bmp", "b/badrle.bmp", "b/badrlebis.bmp", "b/badrleter.bmp", "b/badrle4.bmp", "b/badrle4bis.bmp",
        "b/badrle4ter.bmp", "b/rletopdown.bmp", "crafted/offbits-beyond-eof-64x64-24bpp.bmp",
        "crafted/negheight-8192x-4096-32bpp-tinybody.bmp", "crafted/huge-60000x60000-32bpp.bmp",
        "crafted/png-renamed.bmp", "crafted/zero-size.bmp"}) {
    // Unlike the loop over the whole folders, this one does not accept a successful load, which
    // would leave the error empty.
    EXPECT_EQ(loadOutcome(suiteFile(file)).error, notValid(suiteFile(file))) << file;
  }
}

// Run-length files whose streams stop early or skip pixels: what the stream
// wrote matches the uncompressed picture, everything else shows the colour
// of palette index 0.
TEST(QuestionableSuiteFiles, PixelsARunLengthStreamSkipsTakePaletteIndexZero) {
  struct Case {
    const char* file;
    const char* whole;
  };
  for (const Case& c : {Case{"q/pal8rlecut.bmp", "g/pal8.bmp"}, Case{"q/pal8rletrns.bmp", "g/pal8.bmp"},
                        Case{"q/pal4rlecut.bmp", "g/pal4.bmp"}, Case{"q/pal4rletrns.bmp", "g/pal4.bmp"}}) {
    const LoadOutcome cut = loadTwiceAndCompare(suiteFile(c.file));
    const LoadOutcome whole = loadOutcome(suiteFile(c.whole));
    ASSERT_EQ(cut.error, QString()) << c.file;
    ASSERT_EQ(cut.argb.size(), whole.argb.size()) << c.file;
    // Taking the front of an empty table is undefined, so this has to stop the test first.
    ASSERT_FALSE(cut.colourTable.isEmpty()) << c.file;
    const QRgb indexZero = cut.colourTable.front();
    int skipped = 0;
    int written = 0;
    for (int y = 0; y < cut.argb.height(); ++y) {
      for (int x = 0; x < cut.argb.width(); ++x) {
        const QRgb got = cut.argb.pixel(x, y);
        // Written pixels are recognised only by their match with the whole picture. A skipped
        // pixel whose true colour is that of index 0 therefore counts as written, and both totals
        // are approximate.
        if (got == whole.argb.pixel(x, y)) {
          ++written;
        } else {
          ASSERT_EQ(got, indexZero) << c.file << " at " << x << "," << y;
          // Indices lie row after row without padding: in a picture 127 wide, x = 5, y = 2 is
          // entry 259. Checking the index as well as the colour rules out another entry of the
          // same colour.
          ASSERT_EQ(cut.indices[static_cast<std::size_t>(y * cut.argb.width() + x)], 0) << c.file;
          ++skipped;
        }
      }
    }
    EXPECT_GT(skipped, 0) << c.file;
    // A decoder that filled everything with index 0 would pass the pixel checks above; asking for
    // more than half, 4064 of 8128 pixels, catches it.
    EXPECT_GT(written, cut.argb.width() * cut.argb.height() / 2) << c.file;
  }
}

// A pixel that names an entry past the end of the colour table shows black.
TEST(BadSuiteFiles, IndexPastTheColourTableShowsBlack) {
  const LoadOutcome outcome = loadTwiceAndCompare(suiteFile(QStringLiteral("b/pal8badindex.bmp")));
  ASSERT_EQ(outcome.error, QString());
  constexpr int kTableSize = 101;
  int beyond = 0;
  for (int y = 0; y < outcome.argb.height(); ++y) {
    for (int x = 0; x < outcome.argb.width(); ++x) {
      // Valid indices run from 0 to 100, so 101 is the first one past the table.
      if (outcome.indices[static_cast<std::size_t>(y * outcome.argb.width() + x)] < kTableSize) continue;
      ++beyond;
      ASSERT_EQ(outcome.argb.pixel(x, y), kBlack) << x << "," << y;
    }
  }
  // If no pixel went past the table, the loop would have checked nothing.
  EXPECT_GT(beyond, 0);
}

}  // namespace
}  // namespace cellprint::test
