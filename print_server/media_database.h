#pragma once

#include <optional>
#include <vector>

#include "qt/printable_area.h"

struct _ipp_attribute_s;

namespace cellprint {

// One paper of a printer's media database (IPP media-col-database): its size
// and the margins it keeps on it, in hundredths of a millimetre.
struct MediaEntry {
  int width = 0;
  int length = 0;
  SheetMargins margins;
};

// The papers of a 1setOf media-col attribute (media-col-database,
// media-col-ready, media-col-default) that have a fixed size; ranges (custom
// sizes) and collections without a size are left out.
std::vector<MediaEntry> mediaEntries(_ipp_attribute_s* collections);

// The margins a print without borderless printing gets on a paper of the size
// (in hundredths of a millimetre, within the print system's own tolerance of
// 1.76 mm): of the entries of that size, the bordered one with the narrowest
// margins, else a borderless one. None when no entry has the size.
std::optional<SheetMargins> marginsForSize(const std::vector<MediaEntry>& entries, int width, int length);

}  // namespace cellprint
