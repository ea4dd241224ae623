/*
 * Turns the option text of a print job into orientation, paper, resolution and encoding.
 * readCupsFilterOptions parses the text once, takes each setting from its preferred option name or
 * else from a second one, and passes paper and resolution strings to the two converters. A value
 * that was given but not understood leaves the asked-for text set and the converted value empty,
 * so a caller can tell it from an option that was absent.
 */
#include "qt/cups_filter_options.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <QList>
#include <QRegularExpression>
#include <QSizeF>

namespace cellprint {
namespace {

// Returns a copy, so the result outlives cupsFreeOptions. An absent option and an empty one both
// give an empty array; only `present` tells them apart.
QByteArray optionValue(int count, cups_option_t* options, const char* name, bool* present = nullptr) {
  const char* value = cupsGetOption(name, count, options);
  if (present) *present = value != nullptr;
  return value ? QByteArray(value) : QByteArray();
}

}  // namespace

std::optional<int> verticalDpi(const QByteArray& value) {
  static const QRegularExpression kDpi(QStringLiteral("^(\\d{1,5})(?:x(\\d{1,5}))?dpi$"));
  const QRegularExpressionMatch match = kDpi.match(QString::fromLatin1(value));
  if (!match.hasMatch()) return std::nullopt;
  // At most five digits a side keeps toInt within range. "600x300dpi" gives 300, "600dpi" gives
  // 600, and "0dpi" is turned down below.
  const int dpi = (match.hasCaptured(2) ? match.captured(2) : match.captured(1)).toInt();
  if (dpi <= 0) return std::nullopt;
  return dpi;
}

std::optional<QPageSize> paperByCupsName(const QByteArray& name) {
  if (name.isEmpty()) return std::nullopt;
  pwg_media_t* media = pwgMediaForPWG(name.constData());
  if (!media) media = pwgMediaForPPD(name.constData());
  if (!media) media = pwgMediaForLegacy(name.constData());
  if (!media || media->width <= 0 || media->length <= 0) return std::nullopt;
  // Hundredths of millimetres; a standard paper is known by its own id.
  const QPageSize paper(QSizeF(media->width / 100.0, media->length / 100.0), QPageSize::Millimeter, QString(),
                        QPageSize::FuzzyMatch);
  if (!paper.isValid()) return std::nullopt;
  return paper;
}

CupsFilterOptions readCupsFilterOptions(const QByteArray& text) {
  cups_option_t* options = nullptr;
  const int count = cupsParseOptions(text.constData(), 0, &options);
  CupsFilterOptions read;

  bool landscapeGiven = false;
  const QByteArray landscape = optionValue(count, options, "landscape", &landscapeGiven).toLower();
  if (landscapeGiven) {
    // Being present is enough to decide, so landscape=no wins over orientation-requested=4.
    read.landscape = landscape != "no" && landscape != "off" && landscape != "false";
  } else {
    const QByteArray orientation = optionValue(count, options, "orientation-requested");
    // In IPP, 4 is landscape and 5 reverse landscape; other values, or none, mean portrait.
    read.landscape = orientation == "4" || orientation == "5";
  }

  const QByteArray pageSize = optionValue(count, options, "PageSize");
  if (!pageSize.isEmpty()) {
    read.paperAsked = QString::fromUtf8(pageSize);
    // An unknown PageSize does not fall back to "media".
    read.paper = paperByCupsName(pageSize);
  } else {
    const QByteArray media = optionValue(count, options, "media");
    if (!media.isEmpty()) read.paperAsked = QString::fromUtf8(media);
    // A part that names no size, such as a tray, is passed over.
    for (const QByteArray& part : media.split(',')) {
      read.paper = paperByCupsName(part.trimmed());
      if (read.paper) break;
    }
  }

  QByteArray resolution = optionValue(count, options, "Resolution");
  if (resolution.isEmpty()) resolution = optionValue(count, options, "printer-resolution");
  if (!resolution.isEmpty()) {
    read.dpiAsked = QString::fromUtf8(resolution);
    read.dpi = verticalDpi(resolution);
  }

  read.encoding = optionValue(count, options, "cellprint-encoding");
  cupsFreeOptions(count, options);
  return read;
}

}  // namespace cellprint
