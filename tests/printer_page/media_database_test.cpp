// The margins of a paper as a printer's media database states them: parsed
// from IPP collections, and the entry a print without borderless printing
// takes among those of its size.
#include "print_server/media_database.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <vector>

namespace cellprint {
namespace {

// One media-col collection; a negative width leaves the size out.
ipp_t* mediaCol(int width, int length, SheetMargins m) {
  ipp_t* media = ippNew();
  if (width >= 0) {
    ipp_t* size = ippNew();
    ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension", width);
    ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "y-dimension", length);
    ippAddCollection(media, IPP_TAG_ZERO, "media-size", size);
    ippDelete(size);
  }
  ippAddInteger(media, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-left-margin", m.left);
  ippAddInteger(media, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-top-margin", m.top);
  ippAddInteger(media, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-right-margin", m.right);
  ippAddInteger(media, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-bottom-margin", m.bottom);
  return media;
}

// A media-col-database of the collections, read back as entries.
std::vector<MediaEntry> database(const std::vector<ipp_t*>& collections) {
  ipp_t* reply = ippNew();
  ipp_attribute_t* attribute =
      ippAddCollections(reply, IPP_TAG_PRINTER, "media-col-database", static_cast<int>(collections.size()), nullptr);
  for (size_t i = 0; i < collections.size(); ++i) {
    ippSetCollection(reply, &attribute, static_cast<int>(i), collections[i]);
    ippDelete(collections[i]);
  }
  std::vector<MediaEntry> entries = mediaEntries(attribute);
  ippDelete(reply);
  return entries;
}

const SheetMargins kNone{};
const SheetMargins kPcl{635, 423, 635, 423};
const SheetMargins kWide{500, 500, 500, 500};
const SheetMargins kThin{300, 300, 300, 300};

TEST(MediaDatabase, EntriesKeepSizesAndMarginsAndSkipThoseWithoutASize) {
  const auto entries = database({mediaCol(20990, 29704, kPcl), mediaCol(-1, 0, kThin), mediaCol(21590, 27940, kNone),
                                 mediaCol(10000, 20000, {-5, 2147483647, 300, 400})});
  ASSERT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries[0].width, 20990);
  EXPECT_EQ(entries[0].length, 29704);
  EXPECT_EQ(entries[0].margins, kPcl);
  EXPECT_EQ(entries[1].margins, kNone);
  // A hostile printer's margins stay within the paper.
  EXPECT_EQ(entries[2].margins, (SheetMargins{0, 20000, 300, 400}));
}

TEST(MediaDatabase, MarginsOfThePaperOfThatSize) {
  // A4 as Qt measures it (210 x 297 mm) against the 595 x 842 points of a PPD.
  const int a4w = 21000, a4l = 29700;
  struct Case {
    const char* what;
    std::vector<MediaEntry> entries;
    std::optional<SheetMargins> margins;
  } cases[] = {
      {"a borderless queue (cups-pdf)", {{20990, 29704, kNone}}, kNone},
      {"a queue with margins (PCL)", {{20990, 29704, kPcl}}, kPcl},
      {"bordered is taken before borderless", {{21000, 29700, kNone}, {21000, 29700, kWide}}, kWide},
      {"the narrowest bordered", {{21000, 29700, kWide}, {21000, 29700, kThin}, {21000, 29700, kNone}}, kThin},
      {"another size is not taken", {{21590, 27940, kPcl}}, std::nullopt},
      {"nor one just past the tolerance", {{21000 + 176, 29700, kPcl}}, std::nullopt},
      {"no database", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(marginsForSize(c.entries, a4w, a4l), c.margins) << c.what;
  }
}

}  // namespace
}  // namespace cellprint
