/*
 * Asks the print server one small IPP question on a connection opened and closed here, and sorts
 * the result into an outcome. An outcome without a reply can then be turned into a failure value
 * whose kind and server name choose the message's wording.
 */
#include "print_server/print_server_probe.h"

#include <cups/cups.h>

#include "print_server/server_exchange.h"

namespace cellprint {

ServerProbe probePrintServer(const QString& queue) {
  http_t* http = connectToPrintServer();
  if (http == nullptr) return {ServerProbe::Outcome::NoServer, QStringLiteral("no print server answers")};
  ipp_t* request = nullptr;
  if (queue.isEmpty()) {
    request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  } else {
    // "office/draft" is asked about as "office".
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    // The coding flag percent-encodes the name, so a space becomes %20. "localhost" stands only in
    // the URI; the request travels on the connection opened above.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.constData());
    request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  }
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  const ServerReply reply = askServer(http, request, "/");
  // askServer has already deleted the request, and the reply owns its response, so only the
  // connection is left to release.
  httpClose(http);
  if (reply.response != nullptr) return {ServerProbe::Outcome::Answered, {}};
  switch (reply.cut) {
    case ServerExchange::Cut::Silent: return {ServerProbe::Outcome::Silent, reply.failure};
    case ServerExchange::Cut::TooLarge: return {ServerProbe::Outcome::TooLarge, reply.failure};
    // A stop request lands here along with plain connection errors; only the detail tells them
    // apart.
    default: return {ServerProbe::Outcome::Failed, reply.failure};
  }
}

PrintServerFailure unansweredProbe(const QString& queue, const ServerProbe& probe) {
  using Kind = PrintServerFailure::Kind;
  PrintServerFailure failure{.kind = Kind::Unreachable,
                             .step = PrintServerFailure::Step::Probe,
                             .printer = queue,
                             .server = printServerName(),
                             .reason = probe.detail};
  switch (probe.outcome) {
    case ServerProbe::Outcome::Silent: failure.kind = Kind::NoAnswer; break;
    case ServerProbe::Outcome::TooLarge: failure.kind = Kind::TooMuch; break;
    // Nothing took the connection: there is no print server to name.
    case ServerProbe::Outcome::NoServer: failure.server.clear(); break;
    // Failed stays Unreachable and keeps the server's name, giving "cannot be reached (print
    // server ...: reason)".
    default: break;
  }
  return failure;
}

}  // namespace cellprint
