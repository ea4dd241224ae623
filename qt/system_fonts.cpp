#include "qt/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontInfo>
#include <memory>

namespace cellprint {
namespace {

constexpr char32_t kCodePoints = 0x110000;
constexpr std::size_t kWords = kCodePoints / 64;
// How many of a generic family's fallbacks must follow one another in a
// family's substitutes to say the generic fallback has begun there.
constexpr qsizetype kOpeningLength = 3;

struct FcDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
template <typename T>
using FcOwned = std::unique_ptr<T, FcDeleter>;

// A family name as fontconfig compares them: letter case and blanks do not count.
QString comparable(const QString& family) {
  QString name;
  name.reserve(family.size());
  for (const QChar c : family)
    if (!c.isSpace()) name.append(c);
  return name.toCaseFolded();
}

// Qt names a family installed from more than one foundry with the foundry in
// brackets ("Nimbus Sans [urw]"); the family alone is the name a script uses.
QString withoutFoundry(const QString& family) {
  if (!family.endsWith(u']')) return family;
  const qsizetype open = family.lastIndexOf(u" [");
  return open > 0 ? family.left(open) : family;
}

FcOwned<FcPattern> familyPattern(const QString& family) {
  FcOwned<FcPattern> pattern(FcPatternCreate());
  const QByteArray utf8 = family.toUtf8();
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
  return pattern;
}

// The family names fontconfig's configuration puts in a request for this
// family, in its order of preference (comparable), each with whether it is
// bound as strongly as the family asked for.
struct ConfiguredFamily {
  QString name;
  bool strong;
};
std::vector<ConfiguredFamily> configuredFamilies(const QString& family) {
  FcOwned<FcPattern> pattern = familyPattern(family);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  std::vector<ConfiguredFamily> families;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
    if (value.type != FcTypeString) continue;
    families.push_back(
        {comparable(QString::fromUtf8(reinterpret_cast<const char*>(value.u.s))), binding != FcValueBindingWeak});
  }
  return families;
}

// Whether fontconfig lists fonts under this family name that also go by the
// (comparable) name of the face drawn: an installed family that Qt knows by
// another of its names, as a localized one or "DejaVu Sans" for "DejaVu Sans
// Light".
bool installedAs(const QString& family, const QString& face) {
  FcOwned<FcPattern> pattern = familyPattern(family);
  FcOwned<FcObjectSet> objects(FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
  FcOwned<FcFontSet> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
  for (int f = 0; fonts && f < fonts->nfont; ++f) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &name) == FcResultMatch; ++i)
      if (comparable(QString::fromUtf8(reinterpret_cast<const char*>(name))) == face) return true;
  }
  return false;
}

// Whether the families from position `at` on are the start of this generic
// family's fallbacks.
bool opensAt(const std::vector<ConfiguredFamily>& families, std::size_t at, const QStringList& opening) {
  if (opening.isEmpty() || at + opening.size() > families.size()) return false;
  for (qsizetype i = 0; i < opening.size(); ++i)
    if (families[at + i].name != opening[i]) return false;
  return true;
}

}  // namespace

std::optional<QString> SystemFonts::unlikeSubstitute(const QString& family) {
  const auto known = substitutes_.constFind(family);
  if (known != substitutes_.cend()) return *known;
  std::optional<QString> answer = findUnlikeSubstitute(family);
  substitutes_.insert(family, answer);
  return answer;
}

std::optional<QString> SystemFonts::findUnlikeSubstitute(const QString& family) {
  // The font as the canvas makes it: Qt reads the name as a comma-separated
  // list of families, each trimmed and unquoted, and draws with the first it
  // has or else with what fontconfig puts in their place.
  const QFont font(family);
  const QString face = withoutFoundry(QFontInfo(font).family());
  const QString drawn = comparable(face);
  if (drawn.isEmpty()) return std::nullopt;
  for (const QString& asked : font.families()) {
    if (comparable(asked) == drawn || installedAs(asked, drawn) || isTwin(asked, drawn)) return std::nullopt;
  }
  return face;
}

// fontconfig's configuration names a family's metric twins before anything
// else: those it ships for the family (Liberation Sans for Arial) bound as
// strongly as the family itself, then those of the other design it keeps as
// equal in widths (Nimbus Sans for Arial, by way of Helvetica) bound weakly.
// After them come the generic family's fallbacks (DejaVu Sans and so on for
// sans-serif), also weak, which are the faces of unlike width. A face is a
// twin when it stands before the generic fallback begins; where no generic
// fallback can be found in the list, only the strongly bound ones count.
bool SystemFonts::isTwin(const QString& family, const QString& face) {
  if (!genericOpenings_) {
    genericOpenings_.emplace();
    for (const char* generic :
         {"sans-serif", "serif", "monospace", "cursive", "fantasy", "system-ui", "emoji", "math"}) {
      QStringList opening;
      for (const ConfiguredFamily& f : configuredFamilies(QString::fromLatin1(generic))) {
        if (opening.size() == kOpeningLength) break;
        opening.append(f.name);
      }
      genericOpenings_->push_back(opening);
    }
  }
  const std::vector<ConfiguredFamily> families = configuredFamilies(family);
  std::size_t fallbackStart = families.size();
  for (std::size_t i = 0; i < families.size() && fallbackStart == families.size(); ++i) {
    if (families[i].strong) continue;
    for (const QStringList& opening : *genericOpenings_)
      if (opensAt(families, i, opening)) fallbackStart = i;
  }
  const bool fallbackFound = fallbackStart < families.size();
  for (std::size_t i = 0; i < fallbackStart; ++i)
    if ((families[i].strong || fallbackFound) && families[i].name == face) return true;
  return false;
}

// Every character some installed font holds, then what Qt makes of the
// characters with no glyph of their own, as seen drawing them on the canvas:
// - tab, line feed, form feed and carriage return are laid out as white
//   space; every other control character (C0, DEL, C1) comes out as the
//   font's missing-glyph mark (a box in most fonts), even where a symbol
//   font maps codes there;
// - the no-break and typographic spaces are laid out from the font's own
//   space where it has none of their own, and the line and paragraph
//   separators end the line;
// - the invisible format characters (soft hyphen, joiners, direction marks
//   and isolates, variation selectors, tags, ...) are left out of the drawing.
// Code points that are surrogates are never held by a font, so a broken
// surrogate in a text is listed as it stands (Qt draws a replacement mark).
void SystemFonts::loadDrawable() {
  drawable_.assign(kWords, 0);
  listed_.assign(kWords, 0);
  FcOwned<FcPattern> anyFont(FcPatternCreate());
  FcOwned<FcObjectSet> charsets(FcObjectSetBuild(FC_CHARSET, static_cast<char*>(nullptr)));
  FcOwned<FcFontSet> fonts(FcFontList(nullptr, anyFont.get(), charsets.get()));
  for (int f = 0; fonts && f < fonts->nfont; ++f) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(fonts->fonts[f], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
    // Pages of 256 code points, as 8 words of 32 bits from the page's first one.
    FcChar32 page[FC_CHARSET_MAP_SIZE];
    FcChar32 next;
    for (FcChar32 base = FcCharSetFirstPage(charset, page, &next); base != FC_CHARSET_DONE && base < kCodePoints;
         base = FcCharSetNextPage(charset, page, &next)) {
      for (int i = 0; i < FC_CHARSET_MAP_SIZE; i += 2)
        drawable_[base / 64 + i / 2] |= page[i] | std::uint64_t{page[i + 1]} << 32;
    }
  }
  const auto mark = [this](char32_t first, char32_t last, bool canDraw) {
    for (char32_t c = first; c <= last; ++c) {
      if (canDraw)
        drawable_[c >> 6] |= std::uint64_t{1} << (c & 63);
      else
        drawable_[c >> 6] &= ~(std::uint64_t{1} << (c & 63));
    }
  };
  mark(0x0000, 0x001F, false);
  mark(0x007F, 0x009F, false);
  mark(0x0009, 0x000A, true);
  mark(0x000C, 0x000D, true);
  struct Range {
    char32_t first, last;
  };
  constexpr Range kLaidOutAsSpace[] = {{0x00A0, 0x00A0}, {0x2000, 0x200A}, {0x2028, 0x2029},
                                       {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};
  constexpr Range kLeftOut[] = {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x180B, 0x180E},
                                {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0xFE00, 0xFE0F},
                                {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFF8}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}};
  for (const Range& r : kLaidOutAsSpace) mark(r.first, r.last, true);
  for (const Range& r : kLeftOut) mark(r.first, r.last, true);
}

QString SystemFonts::undrawable(const QString& text) {
  const QChar* units = text.constData();
  const qsizetype size = text.size();
  // Printable ASCII, most of a report's text, is drawn by every font.
  qsizetype i = 0;
  while (i < size && units[i].unicode() - 0x20u < 0x5Fu) ++i;
  if (i == size) return {};
  if (drawable_.empty()) loadDrawable();
  QString missing;
  std::vector<char32_t> listed;
  while (i < size) {
    char32_t c = units[i++].unicode();
    if (QChar::isHighSurrogate(c) && i < size && units[i].isLowSurrogate())
      c = QChar::surrogateToUcs4(static_cast<char16_t>(c), units[i++].unicode());
    if (drawable(c)) continue;
    std::uint64_t& word = listed_[c >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (c & 63);
    if (word & bit) continue;
    word |= bit;
    listed.push_back(c);
    if (QChar::requiresSurrogates(c)) {
      missing.append(QChar(QChar::highSurrogate(c)));
      missing.append(QChar(QChar::lowSurrogate(c)));
    } else {
      missing.append(QChar(c));
    }
  }
  for (const char32_t c : listed) listed_[c >> 6] &= ~(std::uint64_t{1} << (c & 63));
  return missing;
}

}  // namespace cellprint
