/*
 * Finds a print destination through CUPS, asks it once for its description, and answers later
 * questions about papers, margins and resolutions from what was kept. queue() and atAddress() both
 * make the object, connect and call describe(), which also has askMedia() read the printer's own
 * media attributes. Margins and the default paper come from those attributes first and from
 * libcups where they are lacking. info_ is the mark of success: without it the paper and margin
 * queries return nothing. The object owns its CUPS description, destination and any connection
 * still open.
 */
#include "print_server/cups_destination.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <cmath>

namespace cellprint {
namespace {

// A resolution in pixels per inch; the vertical one, which page flow and
// font sizes are measured with, where the two differ.
std::optional<int> dotsPerInch(ipp_attribute_t* attribute, int element) {
  // ippGetResolution returns the horizontal value, ignored here, and writes the vertical one
  // through the pointer.
  int vertical = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  ippGetResolution(attribute, element, &vertical, &units);
  if (vertical <= 0) return std::nullopt;
  // 240 dots per centimetre become 609.6, rounded to 610 per inch.
  if (units == IPP_RES_PER_CM) return static_cast<int>(std::lround(vertical * 2.54));
  return vertical;
}

// A paper of the print system's size, named as Qt names the standard ones.
QPageSize pageSizeOf(int width, int length) {
  // CUPS gives sizes in hundredths of a millimetre: 21000 by 29700 becomes 210 by 297 mm, which
  // Qt's fuzzy match names A4.
  return QPageSize(QSizeF(width / 100.0, length / 100.0), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}
QPageSize pageSizeOf(const cups_size_t& size) { return pageSizeOf(size.width, size.length); }

}  // namespace

// The result is never null. When the connection or the description fails, the caller gets an
// object whose described() is false.
std::shared_ptr<CupsDestination> CupsDestination::queue(const QString& name) {
  std::shared_ptr<CupsDestination> destination(new CupsDestination(name, false));
  destination->http_ = destination->connect();
  if (destination->http_ == nullptr) return destination;
  const QByteArray utf8 = name.toUtf8();
  {
    ServerExchange exchange(destination->http_);
    destination->dest_ = cupsGetNamedDest(destination->http_, utf8.constData(), nullptr);
  }
  destination->describe();
  // The description is all a queue needs of this connection: it is not kept
  // open while the job goes over one of its own, since a busy print server
  // serves only so many clients at once. What is asked later of the
  // description (papers, margins) is read from it without the server.
  httpClose(destination->http_);
  destination->http_ = nullptr;
  return destination;
}

// Unlike queue(), this returns null on failure, and it keeps the connection open for the object's
// life.
std::shared_ptr<CupsDestination> CupsDestination::atAddress(const QString& uri, PrintServerFailure* trouble) {
  using Kind = PrintServerFailure::Kind;
  std::shared_ptr<CupsDestination> destination(new CupsDestination(uri, true));
  const auto refuse = [&](Kind kind, const QString& reason) -> std::shared_ptr<CupsDestination> {
    if (trouble != nullptr)
      *trouble = {
          .kind = kind, .step = PrintServerFailure::Step::Describe, .printer = uri, .server = {}, .reason = reason};
    return nullptr;
  };
  const QByteArray utf8 = uri.toUtf8();
  // The destination must exist before connect(), which passes dest_ to CUPS for a printer reached
  // by its address.
  destination->dest_ = cupsGetDestWithURI(nullptr, utf8.constData());
  if (destination->dest_ == nullptr) return refuse(Kind::Unreachable, QStringLiteral("not a printer's address"));
  destination->http_ = destination->connect();
  if (destination->http_ == nullptr) {
    const char* reason = cupsLastErrorString();
    return refuse(Kind::Unreachable,
                  reason != nullptr && *reason != '\0' ? QString::fromUtf8(reason) : QStringLiteral("no connection"));
  }
  QString failure;
  switch (destination->describe(&failure)) {
    case ServerExchange::Cut::Silent: return refuse(Kind::NoAnswer, failure);
    case ServerExchange::Cut::TooLarge: return refuse(Kind::TooMuch, failure);
    case ServerExchange::Cut::Stopped: return refuse(Kind::Stopped, failure);
    case ServerExchange::Cut::None: break;
  }
  // A cut of None covers success and also a description that failed without being cut short, so
  // described() has to tell them apart.
  if (!destination->described()) return refuse(Kind::Unreachable, failure);
  return destination;
}

bool CupsDestination::isAddress(const QString& name) {
  return name.startsWith(QLatin1String("ipp://")) || name.startsWith(QLatin1String("ipps://"));
}

void CupsDestination::releaseSharedConnection() {
  // Setting the server closes the thread's connection; the name is the one
  // in use, copied first since CUPS keeps it in the buffer it sets.
  const QByteArray server(cupsServer());
  cupsSetServer(server.constData());
}

CupsDestination::CupsDestination(QString name, bool address) : name_(std::move(name)), address_(address) {}

// Each pointer may be null: construction can stop at any step, and queue() clears http_ after
// closing it.
CupsDestination::~CupsDestination() {
  if (info_ != nullptr) cupsFreeDestInfo(info_);
  if (dest_ != nullptr) cupsFreeDests(1, dest_);
  if (http_ != nullptr) httpClose(http_);
}

// None is returned on success and also when there is nothing to ask, so callers check info_ rather
// than the return value. The failure text is written just when the description itself could not be
// had.
ServerExchange::Cut CupsDestination::describe(QString* failure) {
  if (dest_ == nullptr || http_ == nullptr) return ServerExchange::Cut::None;
  {
    ServerExchange exchange(http_);
    info_ = cupsCopyDestInfo(http_, dest_);
    if (info_ == nullptr) {
      if (failure != nullptr) *failure = failureInWords(exchange, QStringLiteral("it did not describe itself"));
      return exchange.cut();
    }
    askMedia();
  }
  if (ipp_attribute_t* fallback = cupsFindDestDefault(http_, dest_, info_, "printer-resolution")) {
    defaultResolution_ = dotsPerInch(fallback, 0);
  }
  if (ipp_attribute_t* offered = cupsFindDestSupported(http_, dest_, info_, "printer-resolution")) {
    for (int i = 0; i < ippGetCount(offered); ++i) {
      const std::optional<int> dpi = dotsPerInch(offered, i);
      // Resolutions that differ only horizontally collapse into one: 600x600 and 1200x600 both
      // count as 600.
      if (dpi && !resolutions_.contains(*dpi)) resolutions_.append(*dpi);
    }
  }
  return ServerExchange::Cut::None;
}

// Failure here is not reported. The media members then stay empty, and margins() and
// defaultMedia() fall back on libcups.
void CupsDestination::askMedia() {
  const QByteArray uri = printerUri();
  if (uri.isEmpty()) return;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  static const char* const kWanted[] = {"media-col-database", "media-col-default"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
  // cupsDoRequest frees the request itself, so only the reply is deleted below.
  ipp_t* reply = cupsDoRequest(http_, request, resource().constData());
  if (reply == nullptr) return;
  // The successful IPP statuses lie at or below this one; an error reply is dropped without being
  // read.
  if (ippGetStatusCode(reply) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    mediaDatabase_ = mediaEntries(ippFindAttribute(reply, "media-col-database", IPP_TAG_BEGIN_COLLECTION));
    const std::vector<MediaEntry> fallback =
        mediaEntries(ippFindAttribute(reply, "media-col-default", IPP_TAG_BEGIN_COLLECTION));
    if (!fallback.empty()) mediaDefault_ = fallback.front();
  }
  ippDelete(reply);
}

QString CupsDestination::jobPrefix() const { return dest_ != nullptr ? QString::fromUtf8(dest_->name) : name_; }

std::optional<SheetMargins> CupsDestination::margins(const QPageSize& paper) const {
  if (info_ == nullptr || !paper.isValid()) return std::nullopt;
  // Hundredths of a millimetre; CUPS finds the paper within its own tolerance.
  const QSizeF millimetres = paper.size(QPageSize::Millimeter);
  const int width = static_cast<int>(std::lround(millimetres.width() * 100));
  const int length = static_cast<int>(std::lround(millimetres.height() * 100));
  // What the printer states wins over what libcups works out for the same size.
  if (const auto stated = marginsForSize(mediaDatabase_, width, length)) return stated;
  cups_size_t size{};
  if (!cupsGetDestMediaBySize(http_, dest_, info_, width, length, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
    return std::nullopt;
  }
  return SheetMargins{size.left, size.top, size.right, size.bottom};
}

std::optional<DestinationMedia> CupsDestination::defaultMedia() const {
  if (info_ == nullptr) return std::nullopt;
  // The same preference as in margins(): the printer's own default first, then the one from
  // libcups.
  if (mediaDefault_) {
    return DestinationMedia{pageSizeOf(mediaDefault_->width, mediaDefault_->length), mediaDefault_->margins};
  }
  cups_size_t size{};
  if (!cupsGetDestMediaDefault(http_, dest_, info_, CUPS_MEDIA_FLAGS_DEFAULT, &size)) return std::nullopt;
  return DestinationMedia{pageSizeOf(size), SheetMargins{size.left, size.top, size.right, size.bottom}};
}

QList<QPageSize> CupsDestination::papers() const {
  QList<QPageSize> papers;
  for (const NamedPaper& named : namedPapers()) {
    bool seen = false;
    // Several names may stand for one size; the first is kept, so this list can be shorter than
    // namedPapers().
    for (const QPageSize& p : papers) seen = seen || p.isEquivalentTo(named.paper);
    if (!seen) papers.append(named.paper);
  }
  return papers;
}

QList<NamedPaper> CupsDestination::namedPapers() const {
  QList<NamedPaper> papers;
  if (info_ == nullptr) return papers;
  const int count = cupsGetDestMediaCount(http_, dest_, info_, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    // An entry CUPS cannot give is skipped, so positions in the result need not match the CUPS
    // index.
    if (!cupsGetDestMediaByIndex(http_, dest_, info_, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    papers.append(NamedPaper{QString::fromUtf8(size.media), pageSizeOf(size)});
  }
  return papers;
}

PpdPageSizes CupsDestination::askPpdPageSizes() const {
  if (address_ || dest_ == nullptr) return {};
  // A queue's first connection was closed in queue(), so the PPD is fetched over one made for this
  // call and closed before the file is read.
  http_t* http = connect();
  if (http == nullptr) return {};
  // An empty name and a time of 0 make CUPS fetch the PPD into a temporary file and write its name
  // here. Removing that file falls to the caller, hence the unlink after reading.
  char file[1024] = "";
  time_t modified = 0;
  http_status_t status = HTTP_STATUS_ERROR;
  // The PPD interface is marked deprecated; it is the one way to learn the
  // names a queue's PPD gives its papers, which clients and CUPS pass on.
  {
    ServerExchange exchange(http);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    status = cupsGetPPD3(http, dest_->name, &modified, file, sizeof file);
#pragma GCC diagnostic pop
  }
  httpClose(http);
  if (status != HTTP_STATUS_OK) return {};
  PpdPageSizes sizes = readPpdPageSizes(QString::fromLocal8Bit(file));
  ::unlink(file);
  return sizes;
}

// The caller owns the connection and closes it with httpClose.
http_t* CupsDestination::connect(std::optional<ServerExchange::TimePoint> notAfter) const {
  if (!address_) return connectToPrintServer(notAfter);
  http_t* http =
      cupsConnectDest(dest_, CUPS_DEST_FLAGS_DEVICE, connectMs(notAfter), nullptr, nullptr, 0, nullptr, nullptr);
  putLimitsOn(http);
  return http;
}

QString CupsDestination::server() const { return address_ ? QString() : printServerName(); }

QByteArray CupsDestination::printerUri() const {
  if (dest_ == nullptr) return {};
  // CUPS keeps the URI under a different option for each kind of destination. Where the option is
  // missing the result is empty, and askMedia() then sends no request.
  const char* uri =
      cupsGetOption(address_ ? "device-uri" : "printer-uri-supported", dest_->num_options, dest_->options);
  return uri != nullptr ? QByteArray(uri) : QByteArray();
}

QByteArray CupsDestination::resource() const {
  if (!address_) return QByteArrayLiteral("/");
  char scheme[32], user[256], host[256], path[1024];
  int port = 0;
  // For a URI whose path is /ipp/print this yields that path; a URI that cannot be split falls
  // back to "/".
  if (httpSeparateURI(HTTP_URI_CODING_ALL, printerUri().constData(), scheme, sizeof scheme, user, sizeof user, host,
                      sizeof host, &port, path, sizeof path) < HTTP_URI_STATUS_OK) {
    return QByteArrayLiteral("/");
  }
  return QByteArray(path);
}

}  // namespace cellprint
