/*
 * Looks up one print queue by name over the default CUPS connection and turns what it reports into
 * plain values. The constructor fetches the queue's entry, then its description, and reads the
 * resolutions from that once. Both handles are kept until destruction because margins() queries
 * them for each paper. A null info_ marks a queue that gave no description and leaves the answers
 * empty.
 */
#include "qt/cups_destination.h"

#include <cups/cups.h>

#include <cmath>

namespace cellprint {
namespace {

// A resolution in pixels per inch; the vertical one, which page flow and
// font sizes are measured with, where the two differ.
std::optional<int> dotsPerInch(ipp_attribute_t* attribute, int element) {
  int vertical = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  // The return value is the horizontal resolution and is dropped; only the vertical one is written
  // through the pointer.
  ippGetResolution(attribute, element, &vertical, &units);
  if (vertical <= 0) return std::nullopt;
  // 118 dots per centimetre come to 299.72 per inch, so rounding gives 300 where truncation would
  // give 299.
  if (units == IPP_RES_PER_CM) return static_cast<int>(std::lround(vertical * 2.54));
  return vertical;
}

}  // namespace

CupsDestination::CupsDestination(const QString& name) : name_(name) {
  const QByteArray utf8 = name.toUtf8();
  dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, utf8.constData(), nullptr);
  if (dest_ == nullptr) return;
  info_ = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest_);
  if (info_ == nullptr) return;
  if (ipp_attribute_t* fallback = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest_, info_, "printer-resolution")) {
    defaultResolution_ = dotsPerInch(fallback, 0);
  }
  if (ipp_attribute_t* offered = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest_, info_, "printer-resolution")) {
    for (int i = 0; i < ippGetCount(offered); ++i) {
      const std::optional<int> dpi = dotsPerInch(offered, i);
      // Entries that differ only horizontally, such as 600x300 and 300x300, both reduce to 300 and
      // are listed once.
      if (dpi && !resolutions_.contains(*dpi)) resolutions_.append(*dpi);
    }
  }
}

CupsDestination::~CupsDestination() {
  if (info_ != nullptr) cupsFreeDestInfo(info_);
  if (dest_ != nullptr) cupsFreeDests(1, dest_);
}

std::optional<SheetMargins> CupsDestination::margins(const QPageSize& paper) const {
  if (info_ == nullptr || !paper.isValid()) return std::nullopt;
  // Hundredths of a millimetre; CUPS finds the paper within its own tolerance.
  const QSizeF millimetres = paper.size(QPageSize::Millimeter);
  cups_size_t size{};
  // A4, at 210 by 297 mm, is asked for as 21000 by 29700.
  if (!cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest_, info_, static_cast<int>(std::lround(millimetres.width() * 100)),
                              static_cast<int>(std::lround(millimetres.height() * 100)), CUPS_MEDIA_FLAGS_DEFAULT,
                              &size)) {
    return std::nullopt;
  }
  return SheetMargins{size.left, size.top, size.right, size.bottom};
}

}  // namespace cellprint
