#include "engine/keywords.h"

#include <array>

#include "engine/cell_images.h"
#include "engine/cell_output.h"
#include "engine/keyword_index.h"
#include "engine/line_text.h"
#include "engine/vocabulary.h"
#include "engine/walk_observer.h"

namespace cellprint {
namespace {

InterpreterState& stateOf(WalkContext& c) { return c.state; }

// The value never lies inside the text it replaces, so clear and append
// do, without assign's care for overlap.
void setCellText(std::string& text, std::string_view value) {
  text.clear();
  text.append(value);
}

// A value outside its vocabulary changes nothing; a check is told of it.
void unknownWord(WalkContext& c, std::string_view keyword, std::string_view value) {
  if (c.observer) [[unlikely]]
    c.observer->unknownWord(c, keyword, value);
}

void setColour(WalkContext& c, std::string_view keyword, Colour& field, std::string_view value) {
  if (auto colour = colourByName(value)) {
    field = *colour;
  } else {
    unknownWord(c, keyword, value);
  }
}

void setFontName(WalkContext& c, std::string_view value) {
  stateOf(c).FontName = c.decoder.decode(value);
  if (c.observer) [[unlikely]]
    c.observer->fontNamed(c, stateOf(c).FontName);
}

void setText(WalkContext& c, std::string_view value, bool framed) {
  stateOf(c).FramedMode = framed;
  setCellText(stateOf(c).CellText, value);
  c.textLine = c.lineNumber;
}

// In the order in which a line is tested. "Text" is tested after
// "TextSizeGlobal" and "TextSizeLocal", so a text-size line is never a text.
constexpr std::array<KeywordEntry, 23> kKeywords{{
    {"TextSizeGlobal", false,
     [](WalkContext& c, std::string_view v) {
       stateOf(c).TextSize = integerValue(c, v);
       stateOf(c).GlobalTextSize = stateOf(c).TextSize;
     }},
    {"TextSizeLocal", false, [](WalkContext& c, std::string_view v) { stateOf(c).TextSize = integerValue(c, v); }},
    {"Transparent", false, [](WalkContext& c, std::string_view) { stateOf(c).ImageTransparent = true; }},
    {"NoTransparent", false, [](WalkContext& c, std::string_view) { stateOf(c).ImageTransparent = false; }},
    {"FontNameGlobal", false,
     [](WalkContext& c, std::string_view v) {
       setFontName(c, v);
       stateOf(c).GlobalFontName = stateOf(c).FontName;
     }},
    {"FontNameLocal", false, [](WalkContext& c, std::string_view v) { setFontName(c, v); }},
    {"Align", false,
     [](WalkContext& c, std::string_view v) {
       if (auto mode = alignMode(v)) {
         stateOf(c).AlignMode = *mode;
       } else {
         unknownWord(c, "Align", v);
       }
     }},
    {"PenSizeGlobal", false,
     [](WalkContext& c, std::string_view v) {
       stateOf(c).PenWidth = integerValue(c, v);
       stateOf(c).GlobalPenWidth = stateOf(c).PenWidth;
     }},
    {"PenSizeLocal", false, [](WalkContext& c, std::string_view v) { stateOf(c).PenWidth = integerValue(c, v); }},
    {"BeginCell", false, [](WalkContext& c, std::string_view) { beginCell(c); }},
    {"Width", false, [](WalkContext& c, std::string_view v) { setCellWidth(c, v); }},
    {"Height", false, [](WalkContext& c, std::string_view v) { setCellHeight(c, v); }},
    {"NextString", true, [](WalkContext& c, std::string_view) { stateOf(c).RowEnds = true; }},
    {"PenColor", false,
     [](WalkContext& c, std::string_view v) { setColour(c, "PenColor", stateOf(c).CellPenColor, v); }},
    {"FontColor", false,
     [](WalkContext& c, std::string_view v) { setColour(c, "FontColor", stateOf(c).CellFontColor, v); }},
    {"BrushColor", false,
     [](WalkContext& c, std::string_view v) { setColour(c, "BrushColor", stateOf(c).CellBrushColor, v); }},
    {"FontStyle", false,
     [](WalkContext& c, std::string_view v) {
       if (auto code = fontStyleCode(v)) {
         stateOf(c).FontStyleCode = *code;
       } else {
         unknownWord(c, "FontStyle", v);
       }
     }},
    {"Text", false, [](WalkContext& c, std::string_view v) { setText(c, v, false); }},
    {"FramedText", false, [](WalkContext& c, std::string_view v) { setText(c, v, true); }},
    {"ShowFrame", false, [](WalkContext& c, std::string_view) { stateOf(c).DrawFrame = true; }},
    {"ImageDraw", false, [](WalkContext& c, std::string_view v) { setPendingImage(c, v, kImageDraw); }},
    {"ImageStretch", false, [](WalkContext& c, std::string_view v) { setPendingImage(c, v, kImageStretch); }},
    {"EndCell", false, [](WalkContext& c, std::string_view) { endCell(c); }},
}};

constexpr KeywordIndex kIndex(kKeywords);

void runCommand(WalkContext& context, std::string_view line, const KeywordCode& code) {
  code.handler(context, code.wholeLine ? std::string_view{} : commandValue(line, code.length));
}

// Every line the quick way in dispatchCommand does not settle.
[[gnu::noinline]] bool dispatchAnyLine(WalkContext& context, std::string_view line) {
  const std::size_t index = kIndex.find(line);
  if (index == kIndex.kNone) return false;
  runCommand(context, line, kIndex.code(index));
  return true;
}

}  // namespace

// The usual line is settled the quick way, the others the general way.
bool dispatchCommand(WalkContext& context, std::string_view line) {
  if (const KeywordCode* code = kIndex.findQuick(line)) {
    code->handler(context, commandValue(line, code->length));
    return true;
  }
  return dispatchAnyLine(context, line);
}

// The keyword of a command line followed at once by a letter or a digit: the
// character is skipped as the separator, so the line may not read as written.
bool gluedToKeyword(std::string_view line, std::size_t keywordLength) {
  if (line.size() <= keywordLength) return false;
  const char c = line[keywordLength];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// As dispatchCommand, the observer told of a keyword glued to what follows
// before the command runs (so also when it then fails). A walk without an
// observer never comes here: the count's lines take the quick way alone.
bool dispatchObservedCommand(WalkContext& context, std::string_view line) {
  if (const KeywordCode* code = kIndex.findQuick(line)) {
    if (gluedToKeyword(line, code->length)) [[unlikely]] {
      context.observer->keywordGlued(context, line.substr(0, code->length), line);
    }
    code->handler(context, commandValue(line, code->length));
    return true;
  }
  const std::size_t index = kIndex.find(line);
  if (index == kIndex.kNone) return false;
  const KeywordCode& code = kIndex.code(index);
  const std::string_view trimmed = trimLine(line);
  if (gluedToKeyword(trimmed, code.length)) {
    context.observer->keywordGlued(context, trimmed.substr(0, code.length), trimmed);
  }
  runCommand(context, line, code);
  return true;
}

std::vector<std::string_view> keywordWords() {
  std::vector<std::string_view> words;
  for (const KeywordEntry& entry : kKeywords) words.push_back(entry.word);
  return words;
}

std::string_view findKeyword(std::string_view line) {
  const std::size_t index = kIndex.find(line);
  return index == kIndex.kNone ? std::string_view{} : kIndex.entry(index).word;
}

}  // namespace cellprint
