// Small BMP files made byte by byte: what the check refuses, what it lets
// through, how run-length gaps are filled and how much of a file is read.

#include <gtest/gtest.h>

#include <QDir>
#include <QIODevice>
#include <QTemporaryDir>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "bitmap_support.h"
#include "qt/bmp_check.h"
#include "qt/qt_bitmap.h"
#include "surface/report_error.h"

namespace cellprint::test {
namespace {

// The bare text is what checkBmp is expected to throw; notValid gives the longer one expected from
// loadQtBitmap.
const QString kNotValid = QStringLiteral("Bitmap image is not valid");
// The loader's refusal names the file.
QString notValid(const QString& path) {
  return kNotValid + QStringLiteral(": %1 (pictures must be BMP files)").arg(path);
}

// Rows of 24-bit pixels, bottom row first, each pixel (b, g, r) = (row, column, 0x40).
QByteArray rows24(int width, int height) {
  QByteArray out;
  // BMP rows fill whole groups of 4 bytes: 4 pixels need 12 bytes and no padding, 1 pixel needs 3
  // and is padded to 4.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  for (int row = 0; row < height; ++row) {
    QByteArray line(rowBytes, '\0');
    for (int x = 0; x < width; ++x) {
      // Row and column are cut to one byte, so they repeat after 256. The colours identify a pixel
      // only in pictures smaller than that.
      line[3 * x] = static_cast<char>(row);
      line[3 * x + 1] = static_cast<char>(x);
      line[3 * x + 2] = '\x40';
    }
    out += line;
  }
  return out;
}

// The base picture has 54 header bytes and 36 pixel bytes, 90 in all. Callers change their own
// copy; a new width or height leaves the pixel bytes as they are unless the caller replaces them
// too.
BmpLayout plain24() {
  BmpLayout layout;
  layout.width = 4;
  layout.height = 3;
  layout.pixels = rows24(4, 3);
  return layout;
}

// Four colours; index 0 is the one skipped pixels take.
const std::vector<QRgb> kFourColours = {qRgb(10, 20, 30), qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)};

BmpLayout runLength(int bitCount, QByteArray stream) {
  BmpLayout layout;
  layout.width = 4;
  layout.height = 3;
  layout.bitCount = static_cast<std::uint16_t>(bitCount);
  // Compression 1 is RLE8 and 2 is RLE4. It is derived from the depth here once, so a case that
  // changes bitCount afterwards gets a mismatched pair.
  layout.compression = bitCount == 8 ? 1 : 2;
  layout.coloursUsed = 4;
  layout.palette = kFourColours;
  layout.pixels = std::move(stream);
  return layout;
}

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

// A whole run-length file of the codes given.
template <typename... Codes>
QByteArray runLengthFile(int bitCount, Codes... codes) {
  // A pair (n, v) writes n pixels; after a 0 comes 0 for end of line, 1 for end of bitmap, 2 for a
  // move right and up, or the length of a literal run. With 4 columns, 5, 1 is one pixel too many,
  // and 1, 1, 0, 2, 3, 0 moves from column 1 to column 4, one past the last.
  return makeBmp(runLength(bitCount, bytes({codes...})));
}

// Three full rows of RLE8: 4 pixels of index 1, 2, 3, bottom row first.
const QByteArray kWholeRle8 = bytes({4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0, 0, 1});

// A 4 x 3 picture of 16-bit pixels with the given masks after the header.
QByteArray bitFields16(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  BmpLayout s;
  s.bitCount = 16;
  s.compression = 3;
  // Reserves room for three 4-byte masks between header and pixels. makeBmp counts the gap in the
  // pixel offset, so the pixels start at 66.
  s.gap = 12;
  s.pixels = QByteArray(8 * 3, '\x5A');
  QByteArray f = makeBmp(s);
  for (int i = 0; i < 4; ++i) {
    // The masks overwrite the gap's filler from byte 54 on, low byte first: 0xF800 becomes 00 F8
    // 00 00.
    f[54 + i] = static_cast<char>((red >> (8 * i)) & 0xFF);
    f[58 + i] = static_cast<char>((green >> (8 * i)) & 0xFF);
    f[62 + i] = static_cast<char>((blue >> (8 * i)) & 0xFF);
  }
  return f;
}

// Keeps a function instead of the bytes, so a file, some of them megabytes long, is built only
// when its own test runs.
struct Mutation {
  const char* name;
  std::function<QByteArray()> file;
};

// GoogleTest finds this by argument type and shows the case's name when a test fails, instead of
// the object's raw bytes.
void PrintTo(const Mutation& m, std::ostream* os) { *os << m.name; }

class RefusedFile : public ::testing::TestWithParam<Mutation> {};

TEST_P(RefusedFile, IsNotAValidBitmap) {
  const QString path = writeTempFile(GetParam().file());
  // A picture that loads leaves the error empty and fails here, as does a refusal with different
  // wording.
  EXPECT_EQ(loadTwiceAndCompare(path).error, notValid(path));
}

// Each case changes one thing in a picture that loads (see the test below).
const std::vector<Mutation>& refusedFiles() {
  static const std::vector<Mutation> cases = {
      {"EmptyFile", [] { return QByteArray(); }},
      {"OnlyTheSignature", [] { return QByteArray("BM"); }},
      {"PngSignature",
       [] { return QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000001000000010080200000090916836"); }},
      {"PixelOffsetPastTheEnd",
       [] {
         auto s = plain24();
         // Adding the 36 pixel bytes to this offset passes the largest signed 32-bit number, so a
         // bounds check done in int would overflow.
         s.pixelOffset = 0x7FFFFFF0u;
         return makeBmp(s);
       }},
      {"PixelOffsetInsideTheHeader",
       [] {
         auto s = plain24();
         // Byte 30 lies within the info header, which runs from 14 up to 54.
         s.pixelOffset = 30;
         return makeBmp(s);
       }},
      {"PixelOffsetInsideTheColourTable",
       [] {
         auto s = runLength(8, kWholeRle8);
         // The table of four colours runs from 54 up to 70; this offset, 62, falls after the
         // second colour.
         s.pixelOffset = 14 + 40 + 8;
         return makeBmp(s);
       }},
      {"LastRowOneByteShort",
       [] {
         auto f = makeBmp(plain24());
         f.chop(1);
         return f;
       }},
      {"HalfThePixels",
       [] {
         auto f = makeBmp(plain24());
         f.chop(18);
         return f;
       }},
      {"Huge60000x60000",
       [] {
         auto s = plain24();
         // That is 3.6 thousand million pixels, more than a signed 32-bit number holds, and four
         // times as many bytes.
         s.width = s.height = 60000;
         s.bitCount = 32;
         return makeBmp(s);
       }},
      {"WidthPastTheCap",
       [] {
         auto s = plain24();
         s.width = 32769;
         s.height = 1;
         // The pixel bytes match the new width, so the file is complete and the refusal cannot
         // come from missing data. The next two cases do the same.
         s.pixels = rows24(32769, 1);
         return makeBmp(s);
       }},
      {"HeightPastTheCap",
       [] {
         auto s = plain24();
         s.width = 1;
         s.height = 32769;
         s.pixels = rows24(1, 32769);
         return makeBmp(s);
       }},
      {"PixelCountPastTheCap",
       [] {
         BmpLayout s;
         s.width = 8000;
         s.height = 5001;
         s.bitCount = 1;
         s.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
         // A row of 8000 one-bit pixels takes 1000 bytes. At 5001 rows the picture is exactly one
         // row over the 40,000,000 pixels that PicturesAtTheCapLoad expects to load.
         s.pixels = QByteArray(1000 * 5001, '\x55');
         return makeBmp(s);
       }},
      {"LowestHeight",
       [] {
         auto s = plain24();
         // The lowest int has no positive counterpart, so negating it to get the row count of a
         // top-down picture would overflow.
         s.height = INT_MIN;
         return makeBmp(s);
       }},
      {"ZeroWidth",
       [] {
         auto s = plain24();
         s.width = 0;
         return makeBmp(s);
       }},
      {"NegativeWidth",
       [] {
         auto s = plain24();
         s.width = -4;
         return makeBmp(s);
       }},
      {"ZeroHeight",
       [] {
         auto s = plain24();
         s.height = 0;
         return makeBmp(s);
       }},
      {"TwoPlanes",
       [] {
         auto s = plain24();
         s.planes = 2;
         return makeBmp(s);
       }},
      {"TwoBitsPerPixel",
       [] {
         auto s = plain24();
         s.bitCount = 2;
         return makeBmp(s);
       }},
      {"SixtyFourBitsPerPixel",
       [] {
         auto s = plain24();
         s.bitCount = 64;
         // Triples the pixels to 108 bytes. Twelve pixels of 8 bytes need 96, so the depth is at
         // fault and not the length.
         s.pixels += s.pixels + s.pixels;
         return makeBmp(s);
       }},
      {"JpegInside",
       [] {
         auto s = plain24();
         s.compression = 4;
         return makeBmp(s);
       }},
      {"PngInside",
       [] {
         auto s = plain24();
         s.compression = 5;
         return makeBmp(s);
       }},
      {"AlphaBitFields",
       [] {
         auto s = plain24();
         s.compression = 6;
         return makeBmp(s);
       }},
      {"BitFieldsOn24Bits",
       [] {
         auto s = plain24();
         s.compression = 3;
         s.gap = 12;
         return makeBmp(s);
       }},
      {"OverlappingMasks", [] { return bitFields16(0xF800, 0x0FE0, 0x001F); }},
      {"MaskWiderThanThePixel", [] { return bitFields16(0x1F0000, 0x07E0, 0x001F); }},
      {"MaskWithAHole", [] { return bitFields16(0xF800, 0x07E0, 0x0015); }},
      {"ShortOs2Header",
       [] {
         auto s = plain24();
         s.headerSize = 16;
         return makeBmp(s);
       }},
      {"UnknownHeaderSize",
       [] {
         auto s = plain24();
         s.headerSize = 66;
         return makeBmp(s);
       }},
      {"MoreThan256Colours",
       [] {
         auto s = runLength(8, kWholeRle8);
         s.coloursUsed = 257;
         // The table really holds 257 entries and the pixel offset moves with it, so only the
         // number of colours is wrong: an 8-bit index reaches 256 at most.
         s.palette.resize(257, qRgb(1, 2, 3));
         return makeBmp(s);
       }},
      {"Rle8On4Bits",
       [] {
         auto s = runLength(8, kWholeRle8);
         // Set after runLength has chosen RLE8, which leaves compression 1 beside a depth of 4.
         s.bitCount = 4;
         return makeBmp(s);
       }},
      {"Rle4On8Bits",
       [] {
         auto s = runLength(4, kWholeRle8);
         s.bitCount = 8;
         return makeBmp(s);
       }},
      {"TopDownRunLength",
       [] {
         auto s = runLength(8, kWholeRle8);
         // A negative height means top row first, which BMP allows for uncompressed pictures but
         // not for run-length ones.
         s.height = -3;
         return makeBmp(s);
       }},
      {"RunPastTheRowEnd", [] { return runLengthFile(8, 5, 1, 0, 1); }},
      {"RunAfterAFullRow", [] { return runLengthFile(8, 4, 1, 1, 1, 0, 1); }},
      {"LiteralRunPastTheRowEnd", [] { return runLengthFile(8, 2, 1, 0, 3, 1, 2, 3, 0, 0, 1); }},
      {"MovePastTheRightEdge", [] { return runLengthFile(8, 1, 1, 0, 2, 3, 0, 1, 2, 0, 1); }},
      {"MovePastTheTop", [] { return runLengthFile(8, 1, 1, 0, 2, 0, 3, 0, 1); }},
      {"CodeCutInHalf", [] { return runLengthFile(8, 4, 1, 0, 0, 2); }},
      {"MoveCutShort", [] { return runLengthFile(8, 4, 1, 0, 2, 1); }},
      {"LiteralRunCutShort", [] { return runLengthFile(8, 0, 4, 1, 2, 3); }},
      {"Rle4LiteralRunCutShort", [] { return runLengthFile(4, 0, 4, 0x12); }},
      {"CodesAfterTheLastRow",
       [] {
         QByteArray stream = kWholeRle8;
         // Removes the end of bitmap. The added 0, 0 then ends the third and last row, and 1, 1
         // tries to write a pixel in a fourth.
         stream.chop(2);
         return makeBmp(runLength(8, stream + bytes({0, 0, 1, 1, 0, 1})));
       }},
  };
  return cases;
}

// The case names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Fixture, RefusedFile, ::testing::ValuesIn(refusedFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// The pictures the refused cases start from load, so each refusal is the
// work of the one change.
TEST(AcceptedFile, TheUnchangedPicturesLoad) {
  // The masks of the third file split 16 bits into 5, 6 and 5 without overlap or hole. Three
  // refused cases each change one of them: 0x0FE0 shares bit 11 with red, 0x1F0000 lies above bit
  // 15, and 0x0015 skips bits 1 and 3.
  for (const QByteArray& file :
       {makeBmp(plain24()), makeBmp(runLength(8, kWholeRle8)), bitFields16(0xF800, 0x07E0, 0x001F)}) {
    const LoadOutcome outcome = loadTwiceAndCompare(writeTempFile(file));
    EXPECT_EQ(outcome.error, QString());
    EXPECT_EQ(outcome.argb.size(), QSize(4, 3));
  }
}

// The bytes of one 24-bit pixel, bottom row first, as rows24 wrote them.
QRgb pixel24(int x, int rowFromBottom) { return qRgb(0x40, x, rowFromBottom); }

TEST(AcceptedFile, PixelsComeFromWhereTheHeaderSays) {
  struct Case {
    const char* name;
    BmpLayout layout;
    QByteArray trailing;
  };
  BmpLayout gap = plain24();
  gap.gap = 100;
  BmpLayout topDown = plain24();
  // The pixel bytes stay the same; only the sign of the height changes, so the first stored row
  // must now come out on top.
  topDown.height = -3;
  BmpLayout unusedTable = plain24();
  unusedTable.coloursUsed = 2;
  // A 24-bit picture does not look colours up, but the two entries still move the pixels from byte
  // 54 to byte 62.
  unusedTable.palette = {qRgb(1, 1, 1), qRgb(2, 2, 2)};
  for (const Case& c : {Case{"exact", plain24(), {}}, Case{"gap before the pixels", gap, {}},
                        Case{"bytes after the pixels", plain24(), QByteArray(50, '\x99')},
                        Case{"unused colour table", unusedTable, {}}, Case{"top-down", topDown, {}}}) {
    // The trailing bytes are added after makeBmp, so the size stated in the file header does not
    // count them.
    const LoadOutcome outcome = loadTwiceAndCompare(writeTempFile(makeBmp(c.layout) + c.trailing));
    ASSERT_EQ(outcome.error, QString()) << c.name;
    ASSERT_EQ(outcome.argb.size(), QSize(4, 3)) << c.name;
    const bool fromTop = c.layout.height < 0;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        // In a bottom-up file the top row, y = 0, is stored row 2; in the top-down one it is row
        // 0.
        EXPECT_EQ(outcome.argb.pixel(x, y), pixel24(x, fromTop ? y : 2 - y)) << c.name << " at " << x << "," << y;
      }
    }
  }
}

// Also shows that Qt's own allocation limit lets through what the cap
// accepts: at its default limit Qt refuses 8000 x 5000 even at 1 bit.
TEST(AcceptedFile, PicturesAtTheCapLoad) {
  BmpLayout wide = plain24();
  wide.width = kMaxBitmapSide;
  wide.height = 1;
  wide.bitCount = 8;
  wide.coloursUsed = 4;
  wide.palette = kFourColours;
  // Every pixel has index 3, the last of the four colours, which is what the check of the corner
  // pixel below expects.
  wide.pixels = QByteArray(kMaxBitmapSide, '\x03');
  BmpLayout many;
  many.width = 8000;
  many.height = 5000;
  many.bitCount = 1;
  many.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  // The low four bits of each byte are set, so the last pixel of a row has index 1, again the last
  // colour of its table.
  many.pixels = QByteArray(1000 * 5000, '\x0F');
  // Ties the picture to the constant: if the cap changes, the test stops here instead of passing
  // with a picture no longer at the cap. The product is taken in 64 bits.
  ASSERT_EQ(std::int64_t{many.width} * many.height, kMaxBitmapPixels);
  for (const BmpLayout& layout : {wide, many}) {
    // Calls the loader directly, since loadOutcome would also collect the index of each of the 40
    // million pixels as an int.
    const auto bitmap = loadQtBitmap(writeTempFile(makeBmp(layout)), false);
    EXPECT_EQ(bitmap->image().size(), QSize(layout.width, layout.height));
    EXPECT_EQ(bitmap->image().pixel(layout.width - 1, layout.height - 1), layout.palette.back()) << layout.width;
  }
}

// Run-length streams on a 4 x 3 picture: pixels the stream writes take
// its indices, all others index 0. Expected indices are top row first.
TEST(RunLength, UnwrittenPixelsTakePaletteIndexZero) {
  struct Case {
    const char* name;
    int bitCount;
    QByteArray stream;
    std::vector<int> expected;
  };
  // In "move right and up", 1, 1 writes column 0 of the bottom row, the move adds 2 columns and 1
  // row, and 1, 3 writes column 3 of the middle row, entry 7 of the list. A 4-bit run alternates
  // the two halves of its byte: 4, 0x12 gives 1, 2, 1, 2. Literal runs are padded to an even
  // number of bytes, and a file that ends just before the pad byte still loads.
  const std::vector<Case> cases = {
      {"whole picture", 8, kWholeRle8, {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
      {"file ends without end of bitmap", 8, bytes({3, 1, 0, 0, 2, 2}), {0, 0, 0, 0, 2, 2, 0, 0, 1, 1, 1, 0}},
      {"early end of bitmap", 8, bytes({4, 2, 0, 1, 4, 3}), {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2}},
      {"move right and up", 8, bytes({1, 1, 0, 2, 2, 1, 1, 3, 0, 1}), {0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0}},
      {"end of line in mid row", 8, bytes({1, 2, 0, 0, 2, 3, 0, 0, 4, 1, 0, 1}), {1, 1, 1, 1, 3, 3, 0, 0, 2, 0, 0, 0}},
      {"literal run", 8, bytes({0, 3, 1, 2, 3, 0, 0, 0, 0, 1}), {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0}},
      {"literal run without its pad byte", 8, bytes({0, 3, 1, 2, 3}), {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0}},
      {"last row without end of bitmap",
       8,
       bytes({4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0}),
       {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
      {"4-bit runs and literal",
       4,
       bytes({4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1}),
       {0, 0, 0, 0, 3, 1, 2, 0, 1, 2, 1, 2}},
      {"4-bit file ends early", 4, bytes({3, 0x33, 0, 0, 0, 2, 1, 1, 1, 0x22}), {0, 2, 0, 0, 0, 0, 0, 0, 3, 3, 3, 0}},
  };
  for (const Case& c : cases) {
    const LoadOutcome outcome = loadTwiceAndCompare(writeTempFile(makeBmp(runLength(c.bitCount, c.stream))));
    ASSERT_EQ(outcome.error, QString()) << c.name;
    EXPECT_EQ(outcome.indices, c.expected) << c.name;
    for (int i = 0; i < 12; ++i) {
      // Entry i is column i % 4 of row i / 4, so entry 7 is (3, 1). Each expected list needs 12
      // entries, and each entry has to be an index into the four colours.
      EXPECT_EQ(outcome.argb.pixel(i % 4, i / 4), kFourColours[static_cast<std::size_t>(c.expected[i])])
          << c.name << " pixel " << i;
    }
  }
}

TEST(Palette, IndexPastTheTableShowsBlack) {
  BmpLayout layout;
  layout.width = 2;
  layout.height = 1;
  layout.bitCount = 8;
  layout.coloursUsed = 2;
  layout.palette = {qRgb(9, 9, 9), qRgb(200, 100, 50)};
  // Two pixels, then two zero bytes that pad the row. Index 7 lies past the table of two: it shows
  // black, yet must come back as 7 and not be changed to fit.
  layout.pixels = bytes({1, 7, 0, 0});
  const LoadOutcome outcome = loadTwiceAndCompare(writeTempFile(makeBmp(layout)));
  ASSERT_EQ(outcome.error, QString());
  EXPECT_EQ(outcome.argb.pixel(0, 0), qRgb(200, 100, 50));
  EXPECT_EQ(outcome.argb.pixel(1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(outcome.indices, (std::vector<int>{1, 7}));
}

// Qt puts the lighter colour of a 1-bit picture first; the indices and the
// table stay the file's.
TEST(Palette, OneBitPicturesKeepTheFilesIndices) {
  struct Case {
    std::vector<QRgb> palette;
    bool monochrome;
  };
  // Only a table of exactly black, then white counts as monochrome. The swapped order, a white one
  // step short in blue, and a third colour each make it false.
  for (const Case& c :
       {Case{{qRgb(0, 0, 0), qRgb(255, 255, 255)}, true}, Case{{qRgb(255, 255, 255), qRgb(0, 0, 0)}, false},
        Case{{qRgb(0, 0, 0), qRgb(255, 255, 254)}, false},
        Case{{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(1, 2, 3)}, false}}) {
    BmpLayout layout;
    layout.width = 8;
    layout.height = 2;
    layout.bitCount = 1;
    layout.coloursUsed = static_cast<std::uint32_t>(c.palette.size());
    layout.palette = c.palette;
    // The first four bytes are the bottom row, so 0b10110000 appears as the second half of the
    // expected indices.
    layout.pixels = bytes({0b10110000, 0, 0, 0, 0b01000000, 0, 0, 0});
    const LoadOutcome outcome = loadTwiceAndCompare(writeTempFile(makeBmp(layout)));
    ASSERT_EQ(outcome.error, QString());
    EXPECT_EQ(outcome.format, QImage::Format_Mono);
    EXPECT_EQ(outcome.monochrome, c.monochrome) << qRed(c.palette[0]);
    EXPECT_EQ(outcome.indices, (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0}));
    // Only the first two entries are compared, as a 1-bit pixel cannot reach the third colour of
    // the last case.
    EXPECT_EQ(outcome.colourTable.mid(0, 2), QList<QRgb>(c.palette.begin(), c.palette.begin() + 2));
    EXPECT_EQ(outcome.argb.pixel(1, 0), c.palette[1]);
  }
}

// A sequential device that serves `head`, then `tail` over and over
// without end, and counts what it served.
class EndlessDevice : public QIODevice {
 public:
  // The tail must not be empty, because readData takes a remainder by its size.
  EndlessDevice(QByteArray head, QByteArray tail) : head_(std::move(head)), tail_(std::move(tail)) {}
  // A sequential device has no size to ask for and cannot seek, so the reader has to find its
  // limit from the header alone.
  bool isSequential() const override { return true; }
  qint64 served() const { return served_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    for (qint64 i = 0; i < maxSize; ++i) {
      // Positions count from the first byte ever served, so consecutive reads join up. With a head
      // of 54 bytes and a tail of 4, byte 59 is tail byte (59 - 54) % 4 = 1.
      const qint64 at = served_ + i;
      data[i] = at < head_.size() ? head_[static_cast<qsizetype>(at)]
                                  : tail_[static_cast<qsizetype>((at - head_.size()) % tail_.size())];
    }
    served_ += maxSize;
    return maxSize;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray head_;
  QByteArray tail_;
  qint64 served_ = 0;
};

TEST(BoundedRead, ReadsNoMoreThanTheHeaderImplies) {
  struct Case {
    const char* name;
    BmpLayout layout;
    QByteArray tail;
    qint64 served;  // bytes
    bool refused;
  };
  BmpLayout big = plain24();
  big.width = 100;
  big.height = 50;
  // Without pixel bytes the head ends after the headers, and the device's tail supplies the
  // pixels.
  big.pixels.clear();
  BmpLayout huge = big;
  huge.width = huge.height = 60000;
  BmpLayout farPixels = big;
  farPixels.pixelOffset = 14 + 40 + 1'000'000;
  BmpLayout endlessStream = runLength(8, {});
  endlessStream.width = 100;
  endlessStream.height = 50;
  // 24-bit: 300 bytes a row. Run lengths: at most two bytes a pixel, an
  // end of line a row and the end of bitmap; an endless stream of moves
  // that go nowhere is cut there, in the middle of a move.
  const qint64 header = 14 + 40;
  // A move by 0 columns and 0 rows is a valid code that makes no progress, so the picture never
  // fills up and only a byte limit ends the reading.
  const QByteArray noMove = bytes({0, 2, 0, 0});
  // The limits come to 54 + 15,000 = 15,054 bytes for the rows, 54 for the huge header, and 54 +
  // 16 + 10,000 + 100 + 2 = 10,172 for the stream. Its share of 10,102 bytes is 2525 whole moves
  // and half of another.
  for (const Case& c :
       {Case{"24-bit rows", big, "\x10", header + 300 * 50, false}, Case{"huge header", huge, "\x10", header, true},
        Case{"endless run-length stream", endlessStream, noMove, header + 16 + 2 * 5000 + 2 * 50 + 2, true}}) {
    EndlessDevice device(makeBmp(c.layout), c.tail);
    // Unbuffered, because QIODevice would otherwise read ahead in blocks and served() would count
    // bytes the reader never asked for.
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    bool refused = false;
    try {
      const CheckedBmp checked = checkBmp(device);
      EXPECT_EQ(checked.bytes.size(), device.served()) << c.name;
    } catch (const ReportError& error) {
      EXPECT_EQ(error.message(), kNotValid);
      refused = true;
    }
    EXPECT_EQ(refused, c.refused) << c.name;
    EXPECT_EQ(device.served(), c.served) << c.name;
  }
  // Bytes between the header and a far pixel offset are skipped, not kept.
  EndlessDevice device(makeBmp(farPixels), "\x10");
  ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
  const CheckedBmp checked = checkBmp(device);
  // The device gives out 1,015,054 bytes, but only the 54 of the headers and the 15,000 of the
  // pixels may remain in memory.
  EXPECT_EQ(device.served(), header + 1'000'000 + 300 * 50);
  EXPECT_EQ(checked.bytes.size(), header + 300 * 50);
}

TEST(BoundedRead, DeviceFilesAreRefused) {
  // This device opens like a file and yields zeros without end, so the test finishes only if the
  // loader stops by itself.
  EXPECT_EQ(loadOutcome(QStringLiteral("/dev/zero")).error, notValid(QStringLiteral("/dev/zero")));
}

TEST(OpenFailure, DirectoriesAndMissingFilesCannotBeOpened) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The reason after the colon is the system's own wording, so the comparison depends on
  // untranslated system messages.
  EXPECT_EQ(loadOutcome(dir.path()).error, QStringLiteral("Cannot open file %1: Is a directory").arg(dir.path()));
  const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
  EXPECT_EQ(loadOutcome(missing).error, QStringLiteral("Cannot open file %1: No such file or directory").arg(missing));
}

}  // namespace
}  // namespace cellprint::test
