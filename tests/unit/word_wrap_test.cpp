#include "engine/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/support/recording_canvas.h"

namespace cellprint {
namespace {

using test_support::RecordingCanvas;

std::vector<std::string> wrapped(TextMeasure& measure, const std::string& text, int width) {
  std::vector<std::string> lines;
  for (const QString& line : wrapTextToWidth(measure, QString::fromStdString(text), width)) {
    lines.push_back(line.toStdString());
  }
  return lines;
}

struct WrapCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

// Every character, blanks included, is 10 pixels wide.
const WrapCase kWrapCases[] = {
    {"EmptyText", "", 100, {""}},
    {"BlanksOnly", "   ", 5, {"   "}},
    {"SingleLetterFits", "A", 75, {"A"}},
    {"CutAtLastBreakOfFirstTooWidePrefix", "aaa bbb ccc", 75, {"aaa bbb", "ccc"}},
    {"PrefixExactlyAsWideFits", "aaa bbb ccc", 70, {"aaa bbb", "ccc"}},
    // the word whose last letter is the first that does not fit stays on the line
    {"LastLetterOverTheWidthStays", "aaa bbb ccc", 60, {"aaa bbb", "ccc"}},
    {"EarlierLetterOverTheWidthMoves", "aaa bbb ccc", 59, {"aaa", "bbb", "ccc"}},
    {"WidthZero", "aaa bbb ccc", 0, {"aaa", "bbb", "ccc"}},
    {"WidthNegative", "aaa bbb ccc", -40, {"aaa", "bbb", "ccc"}},
    {"LongFirstWordAlone", "abcdefghijkl mn", 50, {"abcdefghijkl", "mn"}},
    {"LongLastWordAlone", "ab cdefghij", 45, {"ab", "cdefghij"}},
    {"TooWidePrefixEndsAtBreak", "ab cd ef", 45, {"ab cd", "ef"}},
    {"TooWidePrefixInsideWord", "ab cde fg", 45, {"ab", "cde", "fg"}},
    {"OnlyBlanksAfterCut", "ab cd   ", 45, {"ab cd   "}},
    {"TwoBlanksBetweenWords", "ab  cd", 30, {"ab", "cd"}},
    {"TabIsNoBreak", "ab\tcd ef", 30, {"ab\tcd", "ef"}},
    {"ControlCharactersAfterCutDropped",
     "ab \t\x01"
     "cd",
     25,
     {"ab", "cd"}},
    {"LeadingBlanksStayOnFirstLine", "  ab cd", 35, {"  ab", "cd"}},
    {"TrailingBlanksStayOnWholeLastLine", "ab cd  ", 100, {"ab cd  "}},
    {"RemainderTrimmedAfterCut", "ab cd ef  ", 45, {"ab cd", "ef"}},
    // a cut found on one line never carries over to the next
    {"CutSearchedAnewPerLine", "ab cdefgh ij", 45, {"ab", "cdefgh", "ij"}},
    {"ManyLines", "a b c d e f", 10, {"a", "b", "c", "d", "e", "f"}},
};

class WordWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WordWrap, SplitsAtBlanks) {
  RecordingCanvas canvas;
  const WrapCase& c = GetParam();
  EXPECT_EQ(wrapped(canvas, c.text, c.width), c.lines);
  EXPECT_TRUE(canvas.log.empty()) << "wrapping only measures";
}

INSTANTIATE_TEST_SUITE_P(Wrap, WordWrap, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Kerning: "ab" is drawn 10 pixels narrower than its letters. A prefix is
// measured whole, so "abab ab" (70 by its letters, 40 as measured) fits 50.
class KerningMeasure final : public TextMeasure {
 public:
  int textWidth(const QString& text) override {
    return 10 * static_cast<int>(text.size()) - 10 * static_cast<int>(text.count(QStringLiteral("ab")));
  }
  int textHeight(const QString&) override { return 13; }
};

TEST(WordWrap, MeasuresTheWholePrefix) {
  KerningMeasure measure;
  EXPECT_EQ(wrapped(measure, "abab ab", 50), std::vector<std::string>{"abab ab"});
  EXPECT_EQ(wrapped(measure, "abab ab", 39), (std::vector<std::string>{"abab", "ab"}));
}

}  // namespace
}  // namespace cellprint
