/*
 * Turns the option string of a CUPS job into the page settings it asks for. Each setting is looked
 * up by name in the parsed list, with a second option as fallback for orientation, paper and
 * resolution. The parsed list belongs to this code and is freed once the values are copied.
 */
#include "print_server/cups_filter_options.h"

#include <cups/cups.h>

#include <QRegularExpression>

namespace cellprint {
namespace {

QByteArray optionValue(int count, cups_option_t* options, const char* name, bool* present = nullptr) {
  const char* value = cupsGetOption(name, count, options);
  // An option given with an empty value and one not given both return empty bytes; present tells
  // them apart.
  if (present) *present = value != nullptr;
  return value ? QByteArray(value) : QByteArray();
}

}  // namespace

std::optional<int> verticalDpi(const QByteArray& value) {
  static const QRegularExpression kDpi(QStringLiteral("^(\\d{1,5})(?:x(\\d{1,5}))?dpi$"));
  const QRegularExpressionMatch match = kDpi.match(QString::fromLatin1(value));
  if (!match.hasMatch()) return std::nullopt;
  // "600dpi" gives 600 and "600x300dpi" gives 300. At most five digits match, so toInt cannot
  // overflow; zero is refused below.
  const int dpi = (match.hasCaptured(2) ? match.captured(2) : match.captured(1)).toInt();
  if (dpi <= 0) return std::nullopt;
  return dpi;
}

CupsFilterOptions readCupsFilterOptions(const QByteArray& text) {
  cups_option_t* options = nullptr;
  const int count = cupsParseOptions(text.constData(), 0, &options);
  CupsFilterOptions read;

  bool landscapeGiven = false;
  const QByteArray landscape = optionValue(count, options, "landscape", &landscapeGiven).toLower();
  if (landscapeGiven) {
    // CUPS parses a bare "landscape" as "true" and "nolandscape" as "false". Once the option is
    // given, orientation-requested is not looked at.
    read.landscape = landscape != "no" && landscape != "off" && landscape != "false";
  } else {
    const QByteArray orientation = optionValue(count, options, "orientation-requested");
    read.landscape = orientation == "4" || orientation == "5";
  }

  // CUPS gives the PPD's own name in PageSize where the queue has a PPD,
  // beside the media the client asked for; the paper is read by the printer.
  QByteArray paper = optionValue(count, options, "PageSize");
  if (paper.isEmpty()) paper = optionValue(count, options, "media");
  read.paperAsked = QString::fromUtf8(paper);

  QByteArray resolution = optionValue(count, options, "Resolution");
  if (resolution.isEmpty()) resolution = optionValue(count, options, "printer-resolution");
  if (!resolution.isEmpty()) {
    // The text is kept even when verticalDpi cannot read it, so an unreadable resolution differs
    // from none at all.
    read.dpiAsked = QString::fromUtf8(resolution);
    read.dpi = verticalDpi(resolution);
  }

  read.encoding = optionValue(count, options, "cellprint-encoding");
  cupsFreeOptions(count, options);
  return read;
}

}  // namespace cellprint
