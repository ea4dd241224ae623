#include "engine/keywords.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/cell_images.h"
#include "engine/cell_output.h"
#include "engine/line_text.h"
#include "engine/vocabulary.h"

namespace cellprint {
namespace {

using Handler = void (*)(WalkContext&, std::string_view value);

struct KeywordEntry {
  std::string_view word;
  bool wholeLine;  // the trimmed line must equal the word; otherwise a prefix
  Handler handler;
};

InterpreterState& st(WalkContext& c) { return c.state; }

// The value never lies inside the text it replaces, so clear and append
// do, without assign's care for overlap.
void setCellText(std::string& text, std::string_view value) {
  text.clear();
  text.append(value);
}

void setColour(Colour& field, std::string_view value) {
  if (auto colour = colourByName(value)) field = *colour;
}

// In the order in which a line is tested. "Text" is tested after
// "TextSizeGlobal" and "TextSizeLocal", so a text-size line is never a text.
constexpr std::array<KeywordEntry, 23> kKeywords{{
    {"TextSizeGlobal", false,
     [](WalkContext& c, std::string_view v) {
       st(c).TextSize = integerValue(c, v);
       st(c).GlobalTextSize = st(c).TextSize;
     }},
    {"TextSizeLocal", false, [](WalkContext& c, std::string_view v) { st(c).TextSize = integerValue(c, v); }},
    {"Transparent", false, [](WalkContext& c, std::string_view) { st(c).ImageTransparent = true; }},
    {"NoTransparent", false, [](WalkContext& c, std::string_view) { st(c).ImageTransparent = false; }},
    {"FontNameGlobal", false,
     [](WalkContext& c, std::string_view v) {
       st(c).FontName = c.decoder.decode(v);
       st(c).GlobalFontName = st(c).FontName;
     }},
    {"FontNameLocal", false, [](WalkContext& c, std::string_view v) { st(c).FontName = c.decoder.decode(v); }},
    {"Align", false,
     [](WalkContext& c, std::string_view v) {
       if (auto mode = alignMode(v)) st(c).AlignMode = *mode;
     }},
    {"PenSizeGlobal", false,
     [](WalkContext& c, std::string_view v) {
       st(c).PenWidth = integerValue(c, v);
       st(c).GlobalPenWidth = st(c).PenWidth;
     }},
    {"PenSizeLocal", false, [](WalkContext& c, std::string_view v) { st(c).PenWidth = integerValue(c, v); }},
    {"BeginCell", false, [](WalkContext& c, std::string_view) { beginCell(c); }},
    {"Width", false, [](WalkContext& c, std::string_view v) { setCellWidth(c, v); }},
    {"Height", false, [](WalkContext& c, std::string_view v) { setCellHeight(c, v); }},
    {"NextString", true, [](WalkContext& c, std::string_view) { st(c).RowEnds = true; }},
    {"PenColor", false, [](WalkContext& c, std::string_view v) { setColour(st(c).CellPenColor, v); }},
    {"FontColor", false, [](WalkContext& c, std::string_view v) { setColour(st(c).CellFontColor, v); }},
    {"BrushColor", false, [](WalkContext& c, std::string_view v) { setColour(st(c).CellBrushColor, v); }},
    {"FontStyle", false,
     [](WalkContext& c, std::string_view v) {
       if (auto code = fontStyleCode(v)) st(c).FontStyleCode = *code;
     }},
    {"Text", false,
     [](WalkContext& c, std::string_view v) {
       st(c).FramedMode = false;
       setCellText(st(c).CellText, v);
     }},
    {"FramedText", false,
     [](WalkContext& c, std::string_view v) {
       st(c).FramedMode = true;
       setCellText(st(c).CellText, v);
     }},
    {"ShowFrame", false, [](WalkContext& c, std::string_view) { st(c).DrawFrame = true; }},
    {"ImageDraw", false, [](WalkContext& c, std::string_view v) { setPendingImage(c, v, kImageDraw); }},
    {"ImageStretch", false, [](WalkContext& c, std::string_view v) { setPendingImage(c, v, kImageStretch); }},
    {"EndCell", false, [](WalkContext& c, std::string_view) { endCell(c); }},
}};

// Bytes as a little-endian number: byte i of the text in bits 8i to 8i + 7.
constexpr std::uint64_t packBytes(std::string_view text, std::size_t from, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value |= std::uint64_t{static_cast<unsigned char>(text[from + i])} << (8 * i);
  }
  return value;
}

template <typename Word>
std::uint64_t loadBytes(const char* p) {
  Word value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    if constexpr (sizeof(Word) == 8) value = __builtin_bswap64(value);
    else value = __builtin_bswap32(value);
  }
  return value;
}

// The line's first eight bytes as packBytes gives them, with zeros past the
// end of a shorter line. Never reads outside the line.
inline std::uint64_t lineHead(std::string_view line) {
  const char* p = line.data();
  const std::size_t n = line.size();
  if (n >= 8) [[likely]] return loadBytes<std::uint64_t>(p);
  if (n >= 4) {
    // Two overlapping four-byte pieces; where they overlap the bytes agree.
    return loadBytes<std::uint32_t>(p) | loadBytes<std::uint32_t>(p + n - 4) << (8 * (n - 4));
  }
  return packBytes(line, 0, n);
}

// A keyword ready for comparing with a line a word at a time: its first
// eight bytes (fewer for a shorter word, the mask keeping just those) and,
// for a longer word, its last eight.
struct KeywordCode {
  std::uint64_t head = 0;
  std::uint64_t headMask = 0;
  std::uint64_t tail = 0;
  std::size_t length = 0;
  bool wholeLine = false;
  Handler handler = nullptr;
};

constexpr KeywordCode codeOf(const KeywordEntry& entry) {
  const std::string_view word = entry.word;
  const std::size_t headBytes = word.size() < 8 ? word.size() : 8;
  KeywordCode code;
  code.head = packBytes(word, 0, headBytes);
  code.headMask = headBytes == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * headBytes)) - 1;
  code.tail = word.size() > 8 ? packBytes(word, word.size() - 8, 8) : 0;
  code.length = word.size();
  code.wholeLine = entry.wholeLine;
  code.handler = entry.handler;
  return code;
}

// The line begins with the keyword; head is lineHead(line). A line shorter
// than a keyword of up to eight bytes fails on its head alone: the zeros past
// its end never equal a keyword byte.
inline bool startsWithKeyword(const KeywordCode& code, std::string_view line, std::uint64_t head) {
  return (head & code.headMask) == code.head &&
         (code.length <= 8 ||
          (line.size() >= code.length && loadBytes<std::uint64_t>(line.data() + code.length - 8) == code.tail));
}

// The keywords grouped by a hash of their first two bytes, each group in the
// tested order, so that a line is compared with one or two words only.
constexpr unsigned kGroupBits = 6;
constexpr std::size_t kMaxGroup = 4;

constexpr unsigned groupOf(std::uint64_t head, std::uint32_t multiplier) {
  return static_cast<std::uint32_t>(static_cast<std::uint32_t>(head & 0xFFFF) * multiplier) >> (32 - kGroupBits);
}

struct KeywordGroup {
  unsigned char count = 0;
  std::array<unsigned char, kMaxGroup> members{};  // indices into kKeywords
};

struct KeywordGroups {
  std::uint32_t multiplier = 0;
  std::array<KeywordCode, kKeywords.size()> codes{};
  std::array<KeywordGroup, std::size_t{1} << kGroupBits> groups{};
};

constexpr bool keywordsBeginAlike(std::string_view a, std::string_view b) { return a.substr(0, 2) == b.substr(0, 2); }

// The first multiplier that gives keywords with different first two bytes
// different groups.
constexpr KeywordGroups buildGroups() {
  KeywordGroups groups;
  for (std::size_t i = 0; i < kKeywords.size(); ++i) groups.codes[i] = codeOf(kKeywords[i]);
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
    bool apart = true;
    for (std::size_t i = 0; apart && i < kKeywords.size(); ++i) {
      for (std::size_t j = 0; apart && j < i; ++j) {
        apart = keywordsBeginAlike(kKeywords[i].word, kKeywords[j].word) ||
                groupOf(groups.codes[i].head, multiplier) != groupOf(groups.codes[j].head, multiplier);
      }
    }
    if (apart) {
      groups.multiplier = multiplier;
      break;
    }
  }
  for (std::size_t i = 0; i < kKeywords.size(); ++i) {
    KeywordGroup& group = groups.groups[groupOf(groups.codes[i].head, groups.multiplier)];
    if (group.count == kMaxGroup) throw "too many keywords begin with the same two bytes";
    group.members[group.count++] = static_cast<unsigned char>(i);
  }
  return groups;
}

constexpr KeywordGroups kGroups = buildGroups();

// The groups again with their keywords' codes in place, for the quick way
// through dispatchCommand. A group that holds a whole-line keyword is left
// empty there: its lines take the general way.
struct QuickGroup {
  std::size_t count = 0;
  std::array<KeywordCode, kMaxGroup> codes{};
};

constexpr std::array<QuickGroup, std::size_t{1} << kGroupBits> buildQuickGroups() {
  std::array<QuickGroup, std::size_t{1} << kGroupBits> quick{};
  for (std::size_t g = 0; g < quick.size(); ++g) {
    const KeywordGroup& group = kGroups.groups[g];
    bool wholeLine = false;
    for (unsigned k = 0; k < group.count; ++k) wholeLine = wholeLine || kKeywords[group.members[k]].wholeLine;
    if (wholeLine) continue;
    for (unsigned k = 0; k < group.count; ++k) quick[g].codes[k] = kGroups.codes[group.members[k]];
    quick[g].count = group.count;
  }
  return quick;
}

constexpr std::array<QuickGroup, std::size_t{1} << kGroupBits> kQuickGroups = buildQuickGroups();

constexpr std::size_t kNoKeyword = kKeywords.size();

// The index of the keyword a line is tested to be, or kNoKeyword.
std::size_t findKeyword(std::string_view line) {
  const std::uint64_t head = lineHead(line);
  const KeywordGroup& group = kGroups.groups[groupOf(head, kGroups.multiplier)];
  for (unsigned k = 0; k < group.count; ++k) {
    const std::size_t index = group.members[k];
    const KeywordCode& code = kGroups.codes[index];
    if (startsWithKeyword(code, line, head) && (!code.wholeLine || isWholeLineCommand(line, kKeywords[index].word))) {
      return index;
    }
  }
  // Whole-line keywords may also stand after blanks.
  if (!line.empty() && isTrimmable(line[0])) {
    for (std::size_t index = 0; index < kKeywords.size(); ++index) {
      if (kKeywords[index].wholeLine && isWholeLineCommand(line, kKeywords[index].word)) return index;
    }
  }
  return kNoKeyword;
}

void runCommand(WalkContext& context, std::string_view line, const KeywordCode& code) {
  code.handler(context, code.wholeLine ? std::string_view{} : commandValue(line, code.length));
}

// Every line the quick way in dispatchCommand does not settle.
[[gnu::noinline]] bool dispatchAnyLine(WalkContext& context, std::string_view line) {
  const std::size_t index = findKeyword(line);
  if (index == kNoKeyword) return false;
  runCommand(context, line, kGroups.codes[index]);
  return true;
}

}  // namespace

// The usual line begins with a prefix keyword and is settled here, by the
// first keyword of its group that it begins with. Anything else (a group
// with a whole-line keyword, a line that matches nothing, or starts blank)
// takes the general way, so that this one keeps no state across a call.
bool dispatchCommand(WalkContext& context, std::string_view line) {
  const std::uint64_t head = lineHead(line);
  const QuickGroup& group = kQuickGroups[groupOf(head, kGroups.multiplier)];
  for (std::size_t k = 0; k < group.count; ++k) {
    const KeywordCode& code = group.codes[k];
    if (startsWithKeyword(code, line, head)) {
      code.handler(context, commandValue(line, code.length));
      return true;
    }
  }
  return dispatchAnyLine(context, line);
}

bool matchesAnyKeyword(std::string_view line) { return findKeyword(line) != kNoKeyword; }

std::string_view keywordOf(std::string_view line) {
  const std::size_t index = findKeyword(line);
  return index == kNoKeyword ? std::string_view{} : kKeywords[index].word;
}

}  // namespace cellprint
