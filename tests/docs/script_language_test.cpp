// The reference of the script language (docs/script-language.md) and its
// manual page (share/cellprint-script.5) read back and compared with the
// engine's own tables, so that neither names a word the program lacks or
// leaves out one it accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/keywords.h"
#include "engine/page_blocks.h"
#include "engine/vocabulary.h"

namespace cellprint {
namespace {

// A file that cannot be opened records a failure and gives empty text. EXPECT is used because
// gtest's ASSERT macros can only stand in functions that return void.
std::string readFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A newline at the end of the text adds no empty last line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only spaces are cut; a tab stays.
std::string trimmed(const std::string& s) {
  const auto begin = s.find_first_not_of(' ');
  // Without this return, a blank cell would pass npos to substr, which throws.
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// A cell written as `word` gives the word; any other cell itself.
std::string unquoted(const std::string& cell) {
  const std::string t = trimmed(cell);
  // The size check keeps a lone backquote as it is: it is both front and back, and size() - 2
  // would wrap around.
  return t.size() >= 2 && t.front() == '`' && t.back() == '`' ? t.substr(1, t.size() - 2) : t;
}

using Row = std::vector<std::string>;

// The body rows of every Markdown table whose header's first cell is
// `firstHeader`, each row split into its cells.
std::vector<Row> tableRows(const std::string& markdown, const std::string& firstHeader) {
  std::vector<Row> rows;
  const std::vector<std::string> lines = linesOf(markdown);
  int tables = 0;
  // The bound is written as i + 1 because size() - 1 would wrap around for an empty document.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // A header is a row followed by the dashed rule and not preceded by another row, so a row
    // further down a table cannot start a second one.
    const bool startsTable =
        lines[i].starts_with("| ") && lines[i + 1].starts_with("|---") && (i == 0 || !lines[i - 1].starts_with("|"));
    if (!startsTable) continue;
    Row header;
    // Dropping the first bar avoids an empty leading cell: "| Colour | RGB |" gives "Colour" and
    // "RGB". Nothing follows the closing bar, so no empty cell comes last. A bar inside a cell
    // would split it.
    std::istringstream cells(lines[i].substr(1));
    for (std::string cell; std::getline(cells, cell, '|');) header.push_back(trimmed(cell));
    if (header.empty() || header.front() != firstHeader) continue;
    ++tables;
    // Starts past the header and its rule, and ends at the first line that does not begin with a
    // bar.
    for (std::size_t j = i + 2; j < lines.size() && lines[j].starts_with("|"); ++j) {
      Row row;
      std::istringstream body(lines[j].substr(1));
      for (std::string cell; std::getline(body, cell, '|');) row.push_back(trimmed(cell));
      rows.push_back(row);
    }
  }
  // A missing or renamed table fails here; rows of a second table with the same header would be
  // merged into the first's.
  EXPECT_EQ(tables, 1) << "tables headed '" << firstHeader << "'";
  return rows;
}

std::vector<std::string> firstCells(const std::vector<Row>& rows) {
  std::vector<std::string> words;
  for (const Row& row : rows) words.push_back(unquoted(row.at(0)));
  return words;
}

std::vector<std::string> strings(const std::vector<std::string_view>& words) {
  return std::vector<std::string>(words.begin(), words.end());
}

// The words of each side that the other lacks, and words named twice.
void expectSameWords(const std::vector<std::string>& documented, const std::vector<std::string>& program,
                     const std::string& what) {
  const std::set<std::string> doc(documented.begin(), documented.end());
  const std::set<std::string> prog(program.begin(), program.end());
  // The set drops repeats, so A, A, B leaves 2 words against 3. Repeats on the program's side are
  // not reported.
  EXPECT_EQ(doc.size(), documented.size()) << what << ": a word is named twice";
  for (const std::string& word : prog) EXPECT_TRUE(doc.contains(word)) << what << " lacks " << word;
  for (const std::string& word : doc)
    EXPECT_TRUE(prog.contains(word)) << what << " names " << word << ", which the program does not know";
}

// The report and block words are added by hand because they come from constants of their own,
// beside what keywordWords() gives. The Markdown table and the manual are both held to this list.
std::vector<std::string> everyKeyword() {
  std::vector<std::string> words = strings(keywordWords());
  words.emplace_back(kBeginReport);
  words.emplace_back(kEndReport);
  for (std::string_view word : kBlockWords) words.emplace_back(word);
  return words;
}

std::string rgbOf(Colour c) {
  return std::to_string(redOf(c)) + ", " + std::to_string(greenOf(c)) + ", " + std::to_string(blueOf(c));
}

std::string hexOf(Colour c) {
  // Room for "#", six digits and the closing NUL; 255, 128, 0 gives "#FF8000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", redOf(c), greenOf(c), blueOf(c));
  return text;
}

// "bold and strike-out" as a set of styles.
FontStyleSet styleSetNamed(const std::string& description) {
  static const std::map<std::string, FontStyleSet> kNames{
      {"bold", kStyleBold}, {"italic", kStyleItalic}, {"underline", kStyleUnderline}, {"strike-out", kStyleStrikeOut}};
  FontStyleSet set = 0;
  std::string rest = description;
  for (;;) {
    const auto cut = rest.find(" and ");
    // For "bold and strike-out" cut is 4, so "bold" is looked up and "strike-out" is left for the
    // next round. With no " and " left, cut is npos and substr takes all the rest.
    const auto found = kNames.find(rest.substr(0, cut));
    // An unknown word sets every bit instead of returning the styles found so far, so a
    // misspelling is not taken for a shorter list.
    if (found == kNames.end()) return ~0u;
    set |= found->second;
    if (cut == std::string::npos) return set;
    rest = rest.substr(cut + 5);
  }
}

// Both documents are read once for the whole suite and shared; the tests only read them.
class Reference : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    markdown_ = new std::string(readFile(CELLPRINT_LANGUAGE_REFERENCE));
    manual_ = new std::string(readFile(CELLPRINT_LANGUAGE_MANUAL));
  }
  static void TearDownTestSuite() {
    delete markdown_;
    delete manual_;
  }
  static std::string* markdown_;
  static std::string* manual_;
};

std::string* Reference::markdown_ = nullptr;
std::string* Reference::manual_ = nullptr;

TEST_F(Reference, KeywordTableNamesEveryKeywordAndNoOther) {
  expectSameWords(firstCells(tableRows(*markdown_, "Keyword")), everyKeyword(), "the keyword table");
}

TEST_F(Reference, ColourTableGivesEveryColourWithItsValue) {
  const std::vector<Row> rows = tableRows(*markdown_, "Colour");
  expectSameWords(firstCells(rows), strings(colourNames()), "the colour table");
  for (const Row& row : rows) {
    const std::string name = unquoted(row.at(0));
    const auto colour = colourByName(name);
    // An unknown name has already been reported by the word comparison; the check keeps the empty
    // optional and the missing cells from being read.
    if (!colour || row.size() < 3) continue;
    EXPECT_EQ(row[1], rgbOf(*colour)) << name;
    EXPECT_EQ(row[2], hexOf(*colour)) << name;
  }
}

TEST_F(Reference, StyleTableGivesEveryStyleWordWithItsStyles) {
  const std::vector<Row> rows = tableRows(*markdown_, "Style word");
  expectSameWords(firstCells(rows), strings(fontStyleWords()), "the style table");
  for (const Row& row : rows) {
    const std::string word = unquoted(row.at(0));
    const auto code = fontStyleCode(word);
    if (!code || row.size() < 2) continue;
    // Compared as sets, so the order in which the description lists the styles does not matter.
    EXPECT_EQ(styleSetNamed(row[1]), fontStyleSet(*code)) << word << ": " << row[1];
  }
}

TEST_F(Reference, AlignmentTableGivesEveryAlignmentWord) {
  expectSameWords(firstCells(tableRows(*markdown_, "Alignment word")), strings(alignWords()), "the alignment table");
}

// The manual: each keyword is a tagged paragraph (".TP", then ".B Keyword")
// of its KEYWORDS section, each colour a line "NAME  R G B  #RRGGBB" of an
// example block, and each style and alignment word stands in the page.
TEST_F(Reference, ManualPageNamesEveryKeywordAndWord) {
  const std::vector<std::string> lines = linesOf(*manual_);
  std::vector<std::string> tagged;
  bool inKeywords = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Every section heading sets the flag anew, so tagged paragraphs of other sections are not
    // taken for keywords.
    if (lines[i].starts_with(".SH")) inKeywords = lines[i] == ".SH KEYWORDS";
    if (!inKeywords || lines[i] != ".TP" || i + 1 >= lines.size()) continue;
    std::istringstream tag(lines[i + 1]);
    std::string macro, word;
    // Splits at white space and takes the second word; a tag without one adds an empty string,
    // which the comparison then reports.
    tag >> macro >> word;
    tagged.push_back(word);
  }
  expectSameWords(tagged, everyKeyword(), "the manual's KEYWORDS");

  // The whole line must fit, with capital hex digits. A colour line written otherwise is not
  // collected, and its colour is reported as lacking.
  const std::regex colourLine(R"(^([A-Z]+) +(\d+) +(\d+) +(\d+) +(#[0-9A-F]{6})$)");
  std::vector<std::string> colours;
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_match(line, m, colourLine)) continue;
    colours.push_back(m[1]);
    const auto colour = colourByName(m[1].str());
    if (!colour) continue;
    // The three numbers are joined the way rgbOf writes them, so the manual's spacing does not
    // matter.
    EXPECT_EQ(m[2].str() + ", " + m[3].str() + ", " + m[4].str(), rgbOf(*colour)) << m[1];
    EXPECT_EQ(m[5].str(), hexOf(*colour)) << m[1];
  }
  expectSameWords(colours, strings(colourNames()), "the manual's colours");

  std::vector<std::string> words = strings(fontStyleWords());
  for (std::string_view word : alignWords()) words.emplace_back(word);
  for (const std::string& word : words) {
    // The word must stand alone: letters and commas on either side rule it out, so A is not found
    // in "A,B". A line break counts as an edge. The word goes into the pattern unescaped, so it
    // must hold no regex signs.
    const std::regex standing("(^|[^A-Za-z,])" + word + "($|[^A-Za-z,])");
    EXPECT_TRUE(std::regex_search(*manual_, standing)) << "the manual lacks " << word;
  }
}

}  // namespace
}  // namespace cellprint
