/*
 * Turns script words into values by searching constant tables from the top, and lists the words of
 * those same tables, so a word added to a table is both accepted and listed. Font styles take two
 * steps: a word gives a code, and the code is the index of its set in a second table. The order of
 * that second table must therefore follow the numbers of the style codes.
 */
#include "engine/vocabulary.h"

#include <array>
#include <utility>

namespace cellprint {
namespace {

// Keeps the table's order. The views point at string literals, so they stay valid after the vector
// is gone.
template <typename T, std::size_t N>
std::vector<std::string_view> wordsOf(const std::array<std::pair<std::string_view, T>, N>& table) {
  std::vector<std::string_view> words;
  for (const auto& entry : table) words.push_back(entry.first);
  return words;
}

// Compares whole words, case included, and the first match wins: a second entry with the same name
// would never be found.
template <typename T, std::size_t N>
std::optional<T> lookUp(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view word) {
  for (const auto& [name, value] : table) {
    if (name == word) return value;
  }
  return std::nullopt;
}

// Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB: SKYBLUE
// 0xF0CAA6 is red A6, green CA, blue F0.
constexpr std::array<std::pair<std::string_view, Colour>, 16> kColours{{
    {"RED", 0x0000FF},
    {"BLACK", 0x000000},
    {"SILVER", 0xC0C0C0},
    {"WHITE", 0xFFFFFF},
    {"GRAY", 0x808080},
    {"DKGRAY", 0x808080},  // the same value as GRAY, not a darker grey: scripts rely on it
    {"GREEN", 0x008000},
    {"SKYBLUE", 0xF0CAA6},
    {"YELLOW", 0x00FFFF},
    {"LIME", 0x00FF00},
    {"OLIVE", 0x008080},
    {"CREAM", 0xF0FBFF},
    {"PURPLE", 0x800080},
    {"LTGRAY", 0xC0C0C0},
    {"NAVY", 0x800000},
    {"MAROON", 0x000080},
}};

// A pair is one word, comma included, so each order needs its own entry. "BOLD, ITALIC" with a
// blank, or three styles together, matches nothing.
constexpr std::array<std::pair<std::string_view, int>, 16> kStyleWords{{
    {"BOLD", kStyleCodeBold},
    {"ITALIC", kStyleCodeItalic},
    {"UNDERLINE", kStyleCodeUnderline},
    {"STRIKEOUT", kStyleCodeStrikeOut},
    {"BOLD,ITALIC", kStyleCodeBoldItalic},
    {"ITALIC,BOLD", kStyleCodeItalicBold},
    {"BOLD,UNDERLINE", kStyleCodeBoldUnderline},
    {"UNDERLINE,BOLD", kStyleCodeUnderlineBold},
    {"BOLD,STRIKEOUT", kStyleCodeBoldStrikeOut},
    {"STRIKEOUT,BOLD", kStyleCodeStrikeOutBold},
    {"ITALIC,UNDERLINE", kStyleCodeItalicUnderline},
    {"UNDERLINE,ITALIC", kStyleCodeUnderlineItalic},
    {"ITALIC,STRIKEOUT", kStyleCodeItalicStrikeOut},
    {"STRIKEOUT,ITALIC", kStyleCodeStrikeOutItalic},
    {"UNDERLINE,STRIKEOUT", kStyleCodeUnderlineStrikeOut},
    {"STRIKEOUT,UNDERLINE", kStyleCodeStrikeOutUnderline},
}};

// Indexed by style code.
constexpr std::array<FontStyleSet, 17> kStyleSets{
    0,
    kStyleBold,
    kStyleItalic,
    kStyleUnderline,
    kStyleStrikeOut,
    kStyleBold | kStyleItalic,
    kStyleBold | kStyleItalic,
    kStyleBold | kStyleUnderline,
    kStyleBold | kStyleUnderline,
    kStyleBold | kStyleStrikeOut,
    kStyleBold | kStyleStrikeOut,
    kStyleItalic | kStyleUnderline,
    kStyleItalic | kStyleUnderline,
    kStyleItalic | kStyleStrikeOut,
    kStyleItalic | kStyleStrikeOut,
    kStyleUnderline | kStyleStrikeOut,
    kStyleUnderline | kStyleStrikeOut,
};

// One word gives one mode; modes are not combined, so "Left,Top" is not found.
constexpr std::array<std::pair<std::string_view, int>, 9> kAlignWords{{
    {"Left", kAlignLeft},
    {"Right", kAlignRight},
    {"HCenter", kAlignHCenter},
    {"Top", kAlignTop},
    {"Bottom", kAlignBottom},
    {"VCenter", kAlignVCenter},
    {"Center", kAlignCenter},
    {"Wrap", kAlignWrap},
    {"NoFrameText", kAlignNoFrameText},
}};

}  // namespace

std::optional<Colour> colourByName(std::string_view word) { return lookUp(kColours, word); }

std::optional<int> fontStyleCode(std::string_view word) { return lookUp(kStyleWords, word); }

// A code below 0 or above 16 gives the empty set, as code 0 does, so the table is never read
// outside its bounds.
FontStyleSet fontStyleSet(int code) {
  return code >= 0 && code < static_cast<int>(kStyleSets.size()) ? kStyleSets[code] : 0;
}

std::optional<int> alignMode(std::string_view word) { return lookUp(kAlignWords, word); }

std::vector<std::string_view> colourNames() { return wordsOf(kColours); }
std::vector<std::string_view> fontStyleWords() { return wordsOf(kStyleWords); }
std::vector<std::string_view> alignWords() { return wordsOf(kAlignWords); }

}  // namespace cellprint
