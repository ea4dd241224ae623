/*
 * Asks the print server one small question about a queue and sorts the result into an outcome,
 * which is then worded as a message for the user. The connection is opened and closed within the
 * probe. An IPP response of whatever status counts as an answer, so a server that replies with an
 * error is still Answered.
 */
#include "qt/print_server_probe.h"

#include <cups/cups.h>

#include "qt/server_exchange.h"

namespace cellprint {

ServerProbe probePrintServer(const QString& queue) {
  http_t* http = connectToPrintServer();
  if (http == nullptr) return {ServerProbe::Outcome::NoServer, QStringLiteral("no print server answers")};
  ipp_t* request = nullptr;
  if (queue.isEmpty()) {
    request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  } else {
    // Only the part before the first slash names the printer: "office/draft" asks about "office".
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    // The coding flag escapes characters a URI cannot hold, so a space in the name becomes %20.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.constData());
    request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  }
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  // One attribute is enough, as only the arrival of a reply matters, and it keeps the reply short.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  const ServerReply reply = askServer(http, request, "/");
  httpClose(http);
  if (reply.response != nullptr) return {ServerProbe::Outcome::Answered, {}};
  switch (reply.cut) {
    case ServerExchange::Cut::Silent: return {ServerProbe::Outcome::Silent, reply.failure};
    case ServerExchange::Cut::TooLarge: return {ServerProbe::Outcome::TooLarge, reply.failure};
    default: return {ServerProbe::Outcome::Failed, reply.failure};
  }
}

// Expects a probe that was not Answered; that outcome carries no detail to report.
QString unansweredProbe(const QString& printer, const ServerProbe& probe) {
  const QString server = printServerName();
  switch (probe.outcome) {
    case ServerProbe::Outcome::Silent:
      return QStringLiteral("%1 does not answer (print server %2: %3)").arg(printer, server, probe.detail);
    case ServerProbe::Outcome::TooLarge:
      return QStringLiteral("%1: the print server %2 sent %3").arg(printer, server, probe.detail);
    case ServerProbe::Outcome::NoServer:
      return QStringLiteral("%1 cannot be reached: no print server answers").arg(printer);
    default: return QStringLiteral("%1 cannot be reached (print server %2: %3)").arg(printer, server, probe.detail);
  }
}

}  // namespace cellprint
