// The misspelling finder behind "did you mean": which words count as near.
#include "engine/near_word.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "engine/keywords.h"

namespace cellprint {
namespace {

TEST(NearWord, KeywordsWithinTwoEditsOrInOtherCase) {
  const std::vector<std::string_view> keywords = keywordWords();
  const struct {
    std::string_view word;
    std::string_view near;  // empty: none
  } cases[] = {
      {"Widht", "Width"},            // two neighbours swapped: one edit
      {"Wdth", "Width"},             // a letter left out
      {"Widthh", "Width"},           // a letter added
      {"Heigt", "Height"},           //
      {"nextstring", "NextString"},  // other letter case, however far by edits
      {"TEXTSIZEGLOBAL", "TextSizeGlobal"},
      {"Framedtext", "FramedText"},
      {"FontColour", "FontColor"},  // one letter too many
      {"BrushColr", "BrushColor"},  //
      {"ImageStrech", "ImageStretch"},
      {"Colour", ""},  // three edits from any keyword
      {"Hello", ""},   //
      {"Tex", ""},     // too short to be read as a misspelling
      {"Width", ""},   // the keyword itself is no misspelling
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word));
    const auto near = nearWord(c.word, keywords);
    EXPECT_EQ(near.value_or(std::string_view{}), c.near);
  }
}

TEST(NearWord, TheClosestWinsAndTheEarlierOnATie) {
  const std::array<std::string_view, 3> words{"HCenter", "Center", "VCenter"};
  EXPECT_EQ(nearWord("Centre", words), std::string_view("Center"));    // 1 edit, against 2
  EXPECT_EQ(nearWord("XCenter", words), std::string_view("HCenter"));  // 1 edit from both ends of the list
}

TEST(NearWord, EditDistanceStopsPastItsLimit) {
  EXPECT_EQ(editDistance("Width", "Width", 2), 0);
  EXPECT_EQ(editDistance("Widht", "Width", 2), 1);
  EXPECT_EQ(editDistance("abcdef", "badcfe", 2), 3);  // three swaps: past the limit, counted as limit + 1
  EXPECT_EQ(editDistance("a", "abcdefgh", 2), 3);
}

}  // namespace
}  // namespace cellprint
