#include "engine/script_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/line_end_scan.h"
#include "tests/unit/support/memory_source.h"

namespace cellprint {
namespace {

using namespace std::string_literals;

// Hands out its bytes a few at a time, so every read ends somewhere inside a
// line, a CR LF pair or the byte-order mark.
class ChunkedSource final : public ByteSource {
 public:
  ChunkedSource(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

constexpr std::size_t kMiB = 1u << 20;
constexpr std::size_t kDefault = ScriptReader::kDefaultMaxLineBytes;

enum class Reading { ManyAtOnce, OneByOne };

// Every line the reader gives, as its text with " <overlong>" or
// " <overlong, blank tail>" after it where the reader cut it. Also checks that
// lines are numbered 1, 2, 3, ... Lines are taken as the walk takes them,
// many at once where the reader has them ready and one by one otherwise, or
// all one by one.
std::vector<std::string> readLines(std::unique_ptr<ByteSource> source, std::size_t maxLineBytes = kDefault,
                                   Reading reading = Reading::ManyAtOnce) {
  ScriptReader reader(std::move(source), maxLineBytes);
  std::vector<std::string> lines;
  ScriptLine line;
  for (;;) {
    if (reading == Reading::ManyAtOnce) {
      const std::span<const std::string_view> batch = reader.nextLines();
      EXPECT_LE(batch.size(), ScriptReader::kBatchLines);
      if (!batch.empty()) {
        EXPECT_EQ(reader.lineNumber(), static_cast<long>(lines.size() + batch.size()));
        lines.insert(lines.end(), batch.begin(), batch.end());
        continue;
      }
    }
    if (!reader.next(line)) break;
    EXPECT_EQ(line.number, static_cast<long>(lines.size()) + 1);
    EXPECT_EQ(reader.lineNumber(), line.number);
    std::string text(line.text);
    if (line.overlong)
      text += line.tailBlank ? " <overlong, blank tail>" : " <overlong>";
    else
      EXPECT_FALSE(line.tailBlank);
    lines.push_back(std::move(text));
  }
  EXPECT_FALSE(reader.next(line)) << "the reader must stay at its end";
  EXPECT_TRUE(reader.nextLines().empty()) << "the reader must stay at its end";
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

const LineCase kLineCases[] = {
    {"CrLf", "Width 20\r\nHeight 5\r\n", {"Width 20", "Height 5"}},
    {"Lf", "Width 20\nHeight 5\n", {"Width 20", "Height 5"}},
    {"Cr", "Width 20\rHeight 5\r", {"Width 20", "Height 5"}},
    {"Mixed", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
    {"LastLineWithoutEnd", "a\nb", {"a", "b"}},
    {"EmptyFile", "", {}},
    {"OnlyLineEnds", "\n\r\n\r", {"", "", ""}},
    {"CrCrLfIsTwoEnds", "a\r\r\nb", {"a", "", "b"}},
    {"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
    {"BlanksAndTabsKept", " \tText a \t\n", {" \tText a \t"}},
    {"NulInsideLine", "ab\0cd\nef\n"s, {"ab"}},
    {"NulAtLineStart", "ab\n\0cd\n"s, {"ab"}},
    {"NulFirst", "\0ab\n"s, {}},
    {"NulAfterCr", "ab\r\0\ncd"s, {"ab"}},
    {"EmptyLineBeforeNul", "ab\n\n\0cd"s, {"ab", ""}},
    {"Utf8BomDropped", "\xEF\xBB\xBFWidth 20\nab", {"Width 20", "ab"}},
    {"Utf8BomAlone", "\xEF\xBB\xBF", {}},
    {"Utf8BomThenLineEnd", "\xEF\xBB\xBF\r\nab", {"", "ab"}},
    {"Utf8BomLaterKept",
     "ab\n\xEF\xBB\xBF"
     "cd",
     {"ab",
      "\xEF\xBB\xBF"
      "cd"}},
    {"PartOfBomKept",
     "\xEF\xBB"
     "ab",
     {"\xEF\xBB"
      "ab"}},
};

class ScriptLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScriptLines, SplitAtEveryKindOfLineEnd) {
  const LineCase& c = GetParam();
  EXPECT_EQ(readLines(memorySource(c.bytes)), c.lines);
}

// The same lines whatever the reads deliver at a time.
TEST_P(ScriptLines, SameLinesFromShortReads) {
  const LineCase& c = GetParam();
  for (std::size_t chunk : {1u, 2u, 3u, 7u}) {
    EXPECT_EQ(readLines(std::make_unique<ChunkedSource>(c.bytes, chunk)), c.lines) << "reads of " << chunk;
  }
  EXPECT_EQ(readLines(memorySource(c.bytes), kDefault, Reading::OneByOne), c.lines) << "one by one";
}

INSTANTIATE_TEST_SUITE_P(Reader, ScriptLines, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptReader, RemembersTheByteOrderMark) {
  EXPECT_TRUE(ScriptReader(memorySource("\xEF\xBB\xBF"
                                        "a"))
                  .hadUtf8Bom());
  EXPECT_FALSE(ScriptReader(memorySource("a\n\xEF\xBB\xBF")).hadUtf8Bom());
  EXPECT_FALSE(ScriptReader(memorySource("")).hadUtf8Bom());
}

// Scripts are read in blocks of up to a megabyte. A line end "tail" +
// END + "next" is put with its first byte at a given offset of the file, the
// rest filled with short lines, so the end falls across a block boundary.
struct BoundaryCase {
  std::size_t endOffset;
  std::size_t maxLineBytes;
  std::string end;  // the line end after "tail"
  bool bom;
};

std::string boundaryName(const ::testing::TestParamInfo<BoundaryCase>& info) {
  const BoundaryCase& c = info.param;
  std::string end = c.end == "\r\n" ? "CrLf" : c.end == "\r" ? "Cr" : c.end == "\r\r" ? "CrCr" : "Lf";
  return "At" + std::to_string(c.endOffset) + "Max" + std::to_string(c.maxLineBytes) + end + (c.bom ? "Bom" : "");
}

class BlockBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(BlockBoundary, LineEndAcrossABlockIsOneLineEnd) {
  const BoundaryCase& c = GetParam();
  std::string bytes = c.bom ? "\xEF\xBB\xBF" : "";
  std::vector<std::string> expected;
  const std::size_t fillerEnd = c.endOffset - 4;  // "tail" comes right before the line end
  while (bytes.size() + 8 <= fillerEnd) {
    bytes += "1234567\n";
    expected.push_back("1234567");
  }
  if (bytes.size() < fillerEnd) {
    const std::size_t rest = fillerEnd - bytes.size();
    bytes += std::string(rest - 1, 'z') + "\n";
    expected.push_back(std::string(rest - 1, 'z'));
  }
  ASSERT_EQ(bytes.size(), fillerEnd);
  bytes += "tail" + c.end + "next\n";
  expected.push_back("tail");
  if (c.end == "\r\r") expected.push_back("");
  expected.push_back("next");

  const std::vector<std::string> lines = readLines(memorySource(bytes), c.maxLineBytes);
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_TRUE(lines == expected) << "first difference at line "
                                 << (std::mismatch(lines.begin(), lines.end(), expected.begin()).first -
                                     lines.begin()) +
                                        1;
}

INSTANTIATE_TEST_SUITE_P(
    Reader, BlockBoundary,
    ::testing::Values(BoundaryCase{kMiB - 1, kDefault, "\r\n", false}, BoundaryCase{kMiB - 1, kDefault, "\r", false},
                      BoundaryCase{kMiB - 1, kDefault, "\r\r", false}, BoundaryCase{kMiB - 1, kDefault, "\n", false},
                      BoundaryCase{kMiB - 1, kDefault, "\r\n", true}, BoundaryCase{kMiB - 2, kDefault, "\r\n", false},
                      BoundaryCase{kMiB, kDefault, "\r\n", false}, BoundaryCase{4 * kMiB, kDefault, "\r\n", false},
                      BoundaryCase{kMiB - 1, 8, "\r\n", false}, BoundaryCase{kMiB - 1, 8, "\r", false}),
    boundaryName);

// Lines up to the longest the reader keeps come whole, however many blocks
// they take.
TEST(ScriptReader, LongLinesUpToTheLimitAreWhole) {
  for (std::size_t length : {kMiB + 5, 3 * kMiB, kDefault}) {
    const std::string text(length, 'a');
    const std::vector<std::string> lines = readLines(memorySource("x\r\n" + text + "\r\nnext"));
    ASSERT_EQ(lines.size(), 3u) << length;
    EXPECT_TRUE(lines[1] == text) << length;
    EXPECT_EQ(lines[2], "next");
  }
  const std::vector<std::string> lines = readLines(memorySource(std::string(kDefault + 1, 'b') + "\nnext"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0] == std::string(kDefault, 'b') + " <overlong>");
  EXPECT_EQ(lines[1], "next");
}

// The reader may be asked to keep as little as one byte of each line.
TEST(ScriptReader, KeepsAsLittleAsOneByte) {
  EXPECT_EQ(readLines(memorySource("ab\ncd\r\ne"), 1), (std::vector<std::string>{"a <overlong>", "c <overlong>", "e"}));
  EXPECT_EQ(readLines(memorySource("\xEF\xBB\xBF"
                                   "ab\nc"),
                      1),
            (std::vector<std::string>{"a <overlong>", "c"}));
  EXPECT_EQ(readLines(memorySource("ab \ncd"), 2), (std::vector<std::string>{"ab <overlong, blank tail>", "cd"}));
  // Leading blanks of a long line are skipped before what is kept.
  EXPECT_EQ(readLines(memorySource(" \t ab \rcd"), 2), (std::vector<std::string>{"ab <overlong, blank tail>", "cd"}));
  EXPECT_EQ(readLines(memorySource("    \ncd"), 2), (std::vector<std::string>{" <overlong, blank tail>", "cd"}));
}

// A line that starts in one block and ends in the next is whole.
TEST(ScriptReader, LineAcrossBlocksIsWhole) {
  std::string bytes(kMiB - 5, 'x');
  bytes += "\nText across the boundary\nnext";
  const std::vector<std::string> lines = readLines(memorySource(bytes), 64);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Text across the boundary");
  EXPECT_EQ(lines[2], "next");
}

// Lines longer than the reader keeps: only their head is given, with a note
// whether everything cut off was blank; the lines after them are untouched.
struct OverlongCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

const std::string kHugeBlanks(2 * kMiB + 3, ' ');
const std::string kHugeText(2 * kMiB + 3, 'a');

const OverlongCase kOverlongCases[] = {
    {"ExactlyTheLimit", "Width 20\nnext", {"Width 20", "next"}},
    {"OneByteOver", "Width 200\nnext", {"Width 20 <overlong>", "next"}},
    {"BlankTail", "Width 20 \t \r\nnext", {"Width 20 <overlong, blank tail>", "next"}},
    {"ControlCharactersAreBlank", "Width 20\x01\x1F \nnext", {"Width 20 <overlong, blank tail>", "next"}},
    {"DelIsNotBlank", "Width 20  \x7F\nnext", {"Width 20 <overlong>", "next"}},
    {"NonBlankAtTheEnd", "Width 20       x\rnext", {"Width 20 <overlong>", "next"}},
    {"LastLineWithoutEnd", "a\nText abcdefghij", {"a", "Text abc <overlong>"}},
    {"EndedByNul", "Text abcdefghij\0next"s, {"Text abc <overlong>"}},
    {"SeveralInARow", "0123456789\nabcdefghij\r\nshort", {"01234567 <overlong>", "abcdefgh <overlong>", "short"}},
    {"HugeBlankTailCrLf", "Width 20" + kHugeBlanks + "\r\nnext\n", {"Width 20 <overlong, blank tail>", "next"}},
    {"HugeBlankTailThenX", "Width 20" + kHugeBlanks + "x\nnext\n", {"Width 20 <overlong>", "next"}},
    {"HugeTextCr", "Text " + kHugeText + "\rnext", {"Text aaa <overlong>", "next"}},
    {"HugeTextToTheEnd", "a\r\nText " + kHugeText, {"a", "Text aaa <overlong>"}},
    {"HugeTextEndedByNul", "Text " + kHugeText + "\0next"s, {"Text aaa <overlong>"}},
};

class OverlongLines : public ::testing::TestWithParam<OverlongCase> {};

TEST_P(OverlongLines, HeadKeptAndFollowingLinesIntact) {
  const OverlongCase& c = GetParam();
  EXPECT_EQ(readLines(memorySource(c.bytes), 8), c.lines);
  if (c.bytes.size() < 100) {
    EXPECT_EQ(readLines(std::make_unique<ChunkedSource>(c.bytes, 3), 8), c.lines) << "reads of 3";
  } else {
    EXPECT_EQ(readLines(std::make_unique<ChunkedSource>(c.bytes, 4099), 8), c.lines) << "reads of 4099";
  }
}

INSTANTIATE_TEST_SUITE_P(Reader, OverlongLines, ::testing::ValuesIn(kOverlongCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader marks the line stops of 64 bytes at once. Each byte value at
// each place of a block is marked exactly when it is LF, CR or NUL; as a line
// end, an LF right after a CR is not marked, also when the CR is the byte
// before the block.
TEST(LineStops, EveryByteAtEveryPlaceOfABlock) {
  char bytes[1 + kStopBlockBytes];
  char* const block = bytes + 1;
  for (const char before : {'a', '\r', '\n'}) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t at = 0; at < kStopBlockBytes; ++at) {
        std::memset(bytes, 'a', sizeof bytes);
        block[static_cast<std::ptrdiff_t>(at) - 1] = before;
        block[at] = static_cast<char>(value);
        std::uint64_t stops = isLineStop(block[at]) ? std::uint64_t{1} << at : 0;
        if (at > 0 && isLineStop(before)) stops |= std::uint64_t{1} << (at - 1);
        std::uint64_t ends = stops;
        if (before == '\r' && value == '\n') ends &= ~(std::uint64_t{1} << at);
        ASSERT_EQ(lineStopMask(block), stops) << "byte " << value << " at " << at << " after " << int{before};
        ASSERT_EQ(lineStopMaskPortable(block), stops) << "byte " << value << " at " << at << " after " << int{before};
        ASSERT_EQ(lineEndMask(block), ends) << "byte " << value << " at " << at << " after " << int{before};
        ASSERT_EQ(lineEndMaskPortable(block), ends) << "byte " << value << " at " << at << " after " << int{before};
      }
    }
  }
}

// The lines of a script worked out one byte at a time, as the format states
// them, to compare the reader with.
std::vector<std::string> linesByTheRules(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  bytes = bytes.substr(0, bytes.find('\0'));
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') {
      current += bytes[i];
      continue;
    }
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lines.push_back(std::move(current));
    current.clear();
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

// Lines of every length around a block, after a first line that shifts them
// to every place in it: each line end, a CR LF split between two blocks
// included, falls on every byte of a block once.
TEST(ScriptReader, LineEndsAtEveryPlaceOfABlock) {
  const std::size_t lengths[] = {0, 1, 62, 63, 64, 65, 127, 128, 129};
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    for (std::size_t shift = 0; shift <= kStopBlockBytes; ++shift) {
      std::string bytes = std::string(shift, 's') + end;
      char fill = 'a';
      for (std::size_t length : lengths) bytes += std::string(length, fill++) + end;
      const std::vector<std::string> expected = linesByTheRules(bytes);
      ASSERT_EQ(expected.size(), std::size(lengths) + 1);
      for (Reading reading : {Reading::ManyAtOnce, Reading::OneByOne}) {
        ASSERT_EQ(readLines(memorySource(bytes), kDefault, reading), expected) << "shift " << shift;
        for (std::size_t chunk : {61u, 64u}) {
          ASSERT_EQ(readLines(std::make_unique<ChunkedSource>(bytes, chunk), kDefault, reading), expected)
              << "shift " << shift << ", reads of " << chunk;
        }
      }
    }
  }
}

// At a limit of 64 bytes, lines of 63 and 64 bytes come whole and one of 65
// is cut, wherever the block boundaries fall.
TEST(ScriptReader, LimitAtTheSizeOfABlock) {
  for (std::size_t shift = 0; shift < kStopBlockBytes; ++shift) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
      const std::string bytes = std::string(shift, 's') + end + std::string(63, 'a') + end + std::string(64, 'b') +
                                end + std::string(65, 'c') + end + "d";
      const std::vector<std::string> expected = {std::string(shift, 's'), std::string(63, 'a'), std::string(64, 'b'),
                                                 std::string(64, 'c') + " <overlong>", "d"};
      for (Reading reading : {Reading::ManyAtOnce, Reading::OneByOne}) {
        ASSERT_EQ(readLines(memorySource(bytes), 64, reading), expected) << "shift " << shift;
        ASSERT_EQ(readLines(std::make_unique<ChunkedSource>(bytes, 64), 64, reading), expected) << "shift " << shift;
      }
    }
  }
}

// A NUL ends the script wherever it stands: in a line, at its start, right
// after a CR, at either side of a block boundary.
TEST(ScriptReader, NulAtEveryPlace) {
  std::string bytes;
  for (int i = 0; i < 6; ++i) bytes += "Width 20\r\n" + std::string(40 + i * 7, 'x') + (i % 2 ? "\n" : "\r");
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    const std::string withNul = bytes.substr(0, at) + '\0' + bytes.substr(at);
    const std::vector<std::string> expected = linesByTheRules(withNul);
    for (Reading reading : {Reading::ManyAtOnce, Reading::OneByOne}) {
      ASSERT_EQ(readLines(memorySource(withNul), kDefault, reading), expected) << "NUL at " << at;
      ASSERT_EQ(readLines(std::make_unique<ChunkedSource>(withNul, 64), kDefault, reading), expected)
          << "NUL at " << at;
    }
  }
}

}  // namespace
}  // namespace cellprint
