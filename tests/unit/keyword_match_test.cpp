#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keywords.h"
#include "engine/line_text.h"

namespace cellprint {
namespace {

using namespace std::string_literals;

TEST(LineText, TrimsCodesUpTo32AtBothEnds) {
  const struct {
    std::string line;
    std::string trimmed;
  } cases[] = {
      {"", ""},
      {" ", ""},
      {"\t\r\x01 \x1F", ""},
      {"a", "a"},
      {" a", "a"},
      {"a ", "a"},
      {"\x01Width 20\x20", "Width 20"},
      {"a b", "a b"},
      {"\0a\0"s, "a"},
      {"\x7F", "\x7F"},                // DEL is kept
      {"\xA0x\xFF", "\xA0x\xFF"},      // bytes from 128 up are kept
      {"\x21 x \x21", "\x21 x \x21"},  // "!" is the first code kept
  };
  for (const auto& c : cases) EXPECT_EQ(trimLine(c.line), c.trimmed) << "'" << c.line << "'";
}

// The keywords in the order in which a line is tested, and which of them
// must fill the whole line.
struct Word {
  std::string_view word;
  bool wholeLine;
};

constexpr Word kTestedOrder[] = {
    {"TextSizeGlobal", false}, {"TextSizeLocal", false}, {"Transparent", false}, {"NoTransparent", false},
    {"FontNameGlobal", false}, {"FontNameLocal", false}, {"Align", false},       {"PenSizeGlobal", false},
    {"PenSizeLocal", false},   {"BeginCell", false},     {"Width", false},       {"Height", false},
    {"NextString", true},      {"PenColor", false},      {"FontColor", false},   {"BrushColor", false},
    {"FontStyle", false},      {"Text", false},          {"FramedText", false},  {"ShowFrame", false},
    {"ImageDraw", false},      {"ImageStretch", false},  {"EndCell", false},
};

std::string_view trimmedByTheRules(std::string_view line) {
  while (!line.empty() && static_cast<unsigned char>(line.front()) <= 32) line.remove_prefix(1);
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32) line.remove_suffix(1);
  return line;
}

// The first keyword in the tested order that the line starts with, or that
// the trimmed line equals for a whole-line keyword.
std::string_view keywordByTheRules(std::string_view line) {
  for (const Word& w : kTestedOrder) {
    if (w.wholeLine ? trimmedByTheRules(line) == w.word : line.starts_with(w.word)) return w.word;
  }
  return {};
}

// Each keyword, every proper prefix of it, with values, separators and blanks,
// and with each of its bytes changed, compared with the rules. Each line is
// in memory of exactly its size, so a look past its end is caught by the
// address sanitizer.
TEST(KeywordMatch, AgreesWithTheRulesForEveryKeywordAndItsNeighbours) {
  std::vector<std::string> lines = {
      "", " ", "T", "Te", "\x01NextString\x1F", "NextString=", "Text\0Size"s, "TextSizeGlobal"};
  for (const Word& w : kTestedOrder) {
    const std::string word(w.word);
    for (std::size_t n = 0; n < word.size(); ++n) {
      lines.push_back(word.substr(0, n));
      lines.push_back(word.substr(0, n) + " 12");
    }
    for (const char* after : {"", " ", " 12", "\t", "X", "=Total", " \t", "  x"}) lines.push_back(word + after);
    lines.push_back(" " + word);
    lines.push_back("\t" + word + " ");
    for (std::size_t i = 0; i < word.size(); ++i) {
      for (char changed : {'x', static_cast<char>(word[i] ^ 0x20), '\0', '\xC0'}) {
        std::string line = word + " 5";
        line[i] = changed;
        lines.push_back(line);
      }
    }
  }
  int commands = 0;
  for (const std::string& line : lines) {
    auto exact = std::make_unique<char[]>(line.size());
    std::memcpy(exact.get(), line.data(), line.size());
    const std::string_view view(exact.get(), line.size());
    const std::string_view expected = keywordByTheRules(view);
    EXPECT_EQ(findKeyword(view), expected) << "'" << line << "'";
    EXPECT_EQ(!findKeyword(view).empty(), !expected.empty()) << "'" << line << "'";
    commands += !expected.empty();
  }
  EXPECT_GT(commands, 300) << "the lines must reach every keyword";
}

// The cases where the comparison of the first eight bytes alone would be
// wrong, named.
TEST(KeywordMatch, LongKeywordsNeedTheirLastBytes) {
  const struct {
    const char* line;
    std::string_view keyword;
  } cases[] = {
      {"PenColor", "PenColor"},  // exactly eight bytes
      {"PenColo", ""},           // a proper prefix
      {"Tex", ""},               // a proper prefix of "Text"
      {"EndCel", ""},
      {"TextSizeGlobal 12", "TextSizeGlobal"},
      {"TextSizeGloba 12", "Text"},  // one byte short: a text command
      {"TextSizeLocal=12", "TextSizeLocal"},
      {"TextSizeLocaL 12", "Text"},
      {"FontNameGlob", ""},  // the first eight bytes of two keywords, neither whole
      {"FontNameLocal", "FontNameLocal"},
      {"ImageStretc", ""},
      {"NoTransparent", "NoTransparent"},
      {"NoTransparenT", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(findKeyword(c.line), c.keyword) << "'" << c.line << "'";
}

}  // namespace
}  // namespace cellprint
