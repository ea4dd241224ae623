/*
 * Turns the media collections of an IPP attribute into plain size and margin entries, then picks
 * the margins for a requested size from them. mediaEntries checks and clamps what the printer
 * reports, so marginsForSize can compare entries without checking them again. Neither keeps any
 * state between calls.
 */
#include "print_server/media_database.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>

namespace cellprint {
namespace {

// The print system takes two sizes within 176 hundredths of a millimetre for one.
constexpr int kSameSize = 176;

// The integer tag makes the lookup pass over a rangeOfInteger dimension, which is how custom size
// ranges drop out.
std::optional<int> integerIn(ipp_t* collection, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
  if (attribute == nullptr || ippGetCount(attribute) != 1) return std::nullopt;
  return ippGetInteger(attribute, 0);
}

bool bordered(const SheetMargins& m) { return m.left > 0 || m.top > 0 || m.right > 0 || m.bottom > 0; }
// Summing from 0LL widens the addition, so four large int margins cannot overflow.
long long breadth(const SheetMargins& m) { return 0LL + m.left + m.top + m.right + m.bottom; }

}  // namespace

std::vector<MediaEntry> mediaEntries(ipp_attribute_t* collections) {
  std::vector<MediaEntry> entries;
  if (collections == nullptr || ippGetValueTag(collections) != IPP_TAG_BEGIN_COLLECTION) return entries;
  for (int i = 0; i < ippGetCount(collections); ++i) {
    ipp_t* media = ippGetCollection(collections, i);
    ipp_attribute_t* size = ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
    if (size == nullptr) continue;
    const auto width = integerIn(ippGetCollection(size, 0), "x-dimension");
    const auto length = integerIn(ippGetCollection(size, 0), "y-dimension");
    if (!width || !length || *width <= 0 || *length <= 0) continue;
    // A margin is never negative nor wider than the paper, whatever a printer says.
    const auto margin = [media](const char* name, int across) {
      // An absent margin counts as 0; std::clamp needs across to be at least 0, which the size
      // check above ensures.
      return std::clamp(integerIn(media, name).value_or(0), 0, across);
    };
    entries.push_back(
        MediaEntry{*width, *length,
                   SheetMargins{margin("media-left-margin", *width), margin("media-top-margin", *length),
                                margin("media-right-margin", *width), margin("media-bottom-margin", *length)}});
  }
  return entries;
}

std::optional<SheetMargins> marginsForSize(const std::vector<MediaEntry>& entries, int width, int length) {
  std::optional<SheetMargins> best;
  for (const MediaEntry& entry : entries) {
    // For a width of 21000, an entry of 21175 matches and one of 21176 does not.
    if (std::abs(entry.width - width) >= kSameSize || std::abs(entry.length - length) >= kSameSize) continue;
    const SheetMargins& m = entry.margins;
    if (!best) {
      best = m;
    } else if (bordered(m) != bordered(*best)) {
      // A bordered entry replaces a borderless one whatever their order.
      if (bordered(m)) best = m;
    } else if (breadth(m) < breadth(*best)) {
      // Margin sums of 1200 beat 1692; on a tie the earlier entry stays.
      best = m;
    }
  }
  return best;
}

}  // namespace cellprint
