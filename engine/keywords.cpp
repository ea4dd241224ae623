#include "engine/keywords.h"

#include <array>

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
       st(c).CellText.assign(v);
     }},
    {"FramedText", false,
     [](WalkContext& c, std::string_view v) {
       st(c).FramedMode = true;
       st(c).CellText.assign(v);
     }},
    {"ShowFrame", false, [](WalkContext& c, std::string_view) { st(c).DrawFrame = true; }},
    {"ImageDraw", false, [](WalkContext& c, std::string_view v) { setPendingImage(c, v, kImageDraw); }},
    {"ImageStretch", false, [](WalkContext& c, std::string_view v) { setPendingImage(c, v, kImageStretch); }},
    {"EndCell", false, [](WalkContext& c, std::string_view) { endCell(c); }},
}};

// For each first byte, the keywords that begin with it, in the tested order:
// most lines are then compared with one or two words only.
struct FirstByteIndex {
  std::array<std::array<unsigned char, 6>, 256> entries{};
  std::array<unsigned char, 256> counts{};
};

constexpr FirstByteIndex buildIndex() {
  FirstByteIndex index;
  for (std::size_t i = 0; i < kKeywords.size(); ++i) {
    const auto first = static_cast<unsigned char>(kKeywords[i].word[0]);
    index.entries[first][index.counts[first]++] = static_cast<unsigned char>(i);
  }
  return index;
}

constexpr FirstByteIndex kIndex = buildIndex();

bool matches(const KeywordEntry& entry, std::string_view line) {
  return entry.wholeLine ? isWholeLineCommand(line, entry.word) : line.starts_with(entry.word);
}

// The keyword a line is tested to be, or null. Whole-line keywords may stand
// after blanks, so a line that starts blank is looked up by its first word too.
const KeywordEntry* findKeyword(std::string_view line) {
  for (std::string_view candidate : {line, trimLine(line)}) {
    if (candidate.empty()) return nullptr;
    const auto first = static_cast<unsigned char>(candidate[0]);
    for (unsigned char k = 0; k < kIndex.counts[first]; ++k) {
      const KeywordEntry& entry = kKeywords[kIndex.entries[first][k]];
      if (matches(entry, line)) return &entry;
    }
    if (!isTrimmable(line[0])) return nullptr;
  }
  return nullptr;
}

}  // namespace

bool dispatchCommand(WalkContext& context, std::string_view line) {
  const KeywordEntry* entry = findKeyword(line);
  if (entry == nullptr) return false;
  entry->handler(context, entry->wholeLine ? std::string_view{} : commandValue(line, entry->word.size()));
  return true;
}

bool matchesAnyKeyword(std::string_view line) { return findKeyword(line) != nullptr; }

}  // namespace cellprint
