// The picture cache: a picture's content drawn alike is one image, whatever
// QImage it comes in (so a PDF holds it once); anything that draws otherwise
// is another image; what the cache keeps stays within its bound.
#include "qt/picture_cache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <vector>

namespace cellprint {
namespace {

const PictureLook kPlain = PictureLook::of(false, false, 0, 0);
const PictureLook kRedOnYellow = PictureLook::of(true, false, qRgb(255, 0, 0), qRgb(255, 255, 0));

// A new QImage each call, as a loader makes one for each cell: a colour with
// one pixel of another at the top left.
QImage picture(int width, int height, QRgb colour, QRgb corner = qRgb(1, 2, 3)) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  image.setPixel(0, 0, corner);
  return image;
}

// A two-colour picture of one row of 13 pixels, as given in its bytes: the
// first byte holds pixels 0 to 7, the second pixels 8 to 12 and 3 unused bits.
QImage monoRow(QImage::Format format, uchar first, uchar second, uchar padding = 0) {
  QImage image(13, 1, format);
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  uchar* row = image.scanLine(0);
  row[0] = first;
  row[1] = second;
  for (qsizetype i = 2; i < image.bytesPerLine(); ++i) row[i] = padding;
  return image;
}

TEST(PictureCache, TheSameContentDrawnAlikeIsOneImage) {
  PictureCache cache;
  const QImage first = cache.toDraw(picture(30, 20, qRgb(10, 120, 200)), kPlain);
  EXPECT_EQ(first, convertPicture(picture(30, 20, qRgb(10, 120, 200)), kPlain));
  EXPECT_EQ(cache.toDraw(picture(30, 20, qRgb(10, 120, 200)), kPlain).cacheKey(), first.cacheKey());
  // The same QImage again, known by its cacheKey.
  const QImage loaded = picture(8, 8, qRgb(0, 90, 0));
  const qint64 drawn = cache.toDraw(loaded, kRedOnYellow).cacheKey();
  EXPECT_EQ(cache.toDraw(loaded, kRedOnYellow).cacheKey(), drawn);
  // Colours that play no part in a picture that is not monochrome.
  EXPECT_EQ(
      cache.toDraw(picture(30, 20, qRgb(10, 120, 200)), PictureLook::of(false, false, qRgb(9, 9, 9), 0)).cacheKey(),
      first.cacheKey());
}

TEST(PictureCache, WhatDrawsOtherwiseIsAnotherImage) {
  struct Case {
    const char* what;
    QImage source;
    PictureLook look;
  };
  const QImage mono = monoRow(QImage::Format_Mono, 0xF0, 0x80);
  const std::vector<Case> cases = {
      {"the first", mono, kRedOnYellow},
      {"another pixel", monoRow(QImage::Format_Mono, 0xF0, 0x88), kRedOnYellow},
      {"another font colour", mono, PictureLook::of(true, false, qRgb(0, 0, 255), qRgb(255, 255, 0))},
      {"another brush colour", mono, PictureLook::of(true, false, qRgb(255, 0, 0), qRgb(255, 255, 255))},
      {"transparent", mono, PictureLook::of(true, true, qRgb(255, 0, 0), qRgb(255, 255, 0))},
      {"not monochrome", mono, kPlain},
      {"in colour", picture(13, 1, qRgb(255, 255, 255), qRgb(0, 0, 0)), kPlain},
      {"in colour, transparent", picture(13, 1, qRgb(255, 255, 255), qRgb(0, 0, 0)),
       PictureLook::of(false, true, 0, 0)},
      {"another size", picture(13, 2, qRgb(255, 255, 255), qRgb(0, 0, 0)), kPlain},
  };
  PictureCache cache;
  std::set<qint64> keys;
  for (const Case& c : cases) {
    const QImage drawn = cache.toDraw(c.source, c.look);
    EXPECT_EQ(drawn, convertPicture(c.source, c.look)) << c.what;
    EXPECT_TRUE(keys.insert(drawn.cacheKey()).second) << c.what << " shares an image drawn before";
  }
  EXPECT_TRUE(keys.contains(cache.toDraw(monoRow(QImage::Format_Mono, 0xF0, 0x80), kRedOnYellow).cacheKey()));
}

// The bits past a row's last pixel and the padding after it may hold
// anything; the pixel before them counts.
TEST(PictureCache, OnlyTheBitsOfPixelsCount) {
  // The second byte's bits for pixels 8 to 12, and one of its unused bits.
  struct Bits {
    QImage::Format format;
    uchar used;
    uchar unused;
    uchar lastPixel;
  };
  for (const Bits& b : {Bits{QImage::Format_Mono, 0xA8, 0x04, 0x08}, Bits{QImage::Format_MonoLSB, 0x15, 0x20, 0x10}}) {
    PictureCache cache;
    const qint64 first = cache.toDraw(monoRow(b.format, 0x5A, b.used), kRedOnYellow).cacheKey();
    const QImage unusedSet = monoRow(b.format, 0x5A, b.used | b.unused, 0xEE);
    EXPECT_EQ(cache.toDraw(unusedSet, kRedOnYellow).cacheKey(), first) << b.format;
    const QImage lastPixelOff = monoRow(b.format, 0x5A, b.used & ~b.lastPixel);
    const QImage drawn = cache.toDraw(lastPixelOff, kRedOnYellow);
    EXPECT_NE(drawn.cacheKey(), first) << b.format;
    EXPECT_EQ(drawn, convertPicture(lastPixelOff, kRedOnYellow)) << b.format;
  }
}

TEST(PictureCache, KeepsNoMoreThanItsByteLimit) {
  // A 10 x 10 picture in 32 bits keeps 400 bytes of source and 400 drawn: two fit.
  PictureCache cache(1700);
  const qint64 first = cache.toDraw(picture(10, 10, qRgb(1, 1, 1)), kPlain).cacheKey();
  cache.toDraw(picture(10, 10, qRgb(2, 2, 2)), kPlain);
  EXPECT_EQ(cache.bytesHeld(), 1600);
  for (int other = 3; other < 50; ++other) {
    const QImage drawn = cache.toDraw(picture(10, 10, qRgb(other, 0, 0)), kPlain);
    ASSERT_EQ(drawn, convertPicture(picture(10, 10, qRgb(other, 0, 0)), kPlain)) << other;
  }
  EXPECT_EQ(cache.bytesHeld(), 1600);
  // Drawn anew each time, and still right.
  EXPECT_NE(cache.toDraw(picture(10, 10, qRgb(3, 0, 0)), kPlain).cacheKey(),
            cache.toDraw(picture(10, 10, qRgb(3, 0, 0)), kPlain).cacheKey());
  // One larger than the whole limit is drawn, never kept.
  const QImage large = picture(40, 40, qRgb(7, 7, 7));
  EXPECT_EQ(cache.toDraw(large, kPlain), convertPicture(large, kPlain));
  EXPECT_EQ(cache.bytesHeld(), 1600);
  // What was kept before the limit was reached still serves.
  EXPECT_EQ(cache.toDraw(picture(10, 10, qRgb(1, 1, 1)), kPlain).cacheKey(), first);

  cache.clear();
  EXPECT_EQ(cache.bytesHeld(), 0);
  EXPECT_NE(cache.toDraw(picture(10, 10, qRgb(1, 1, 1)), kPlain).cacheKey(), first);
}

}  // namespace
}  // namespace cellprint
