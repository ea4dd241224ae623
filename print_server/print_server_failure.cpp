#include "print_server/print_server_failure.h"

#include "print_server/cups_destination.h"

namespace cellprint {
namespace {

using Kind = PrintServerFailure::Kind;
using Step = PrintServerFailure::Step;

// Whether the message says the job was not taken, for the words because() gives.
bool jobNotTaken(const PrintServerFailure& f) {
  switch (f.kind) {
    case Kind::ClosedConnection:
    case Kind::ConnectionLost:
    case Kind::Refused:
    case Kind::NoReply: return true;
    case Kind::TooMuch: return f.step == Step::Write;
    case Kind::Stopped: return f.step == Step::Job || f.step == Step::Write;
    case Kind::NoAnswer:
    case Kind::Unreachable: return false;
  }
  return false;
}

}  // namespace

QString PrintServerFailure::because() const {
  if (!jobNotTaken(*this)) return message();
  switch (kind) {
    case Kind::ClosedConnection:
      // A queue's print server, or a printer reached by its address.
      return CupsDestination::isAddress(printer) ? QStringLiteral("the printer closed the connection")
                                                 : QStringLiteral("the print server closed the connection");
    case Kind::ConnectionLost: return QStringLiteral("the connection was closed");
    case Kind::NoReply: return QStringLiteral("no reply to the document");
    case Kind::Refused: return reason.isEmpty() ? QStringLiteral("no reason given") : reason;
    default: return reason;
  }
}

QString PrintServerFailure::message() const {
  if (jobNotTaken(*this)) return QStringLiteral("Printer '%1' did not take the print job: %2").arg(printer, because());
  const QString who =
      printer.isEmpty() ? QStringLiteral("the default printer") : QStringLiteral("printer '%1'").arg(printer);
  // The print server that was asked, before the reason, where it is known.
  const QString where = server.isEmpty() ? reason : QStringLiteral("print server %1: %2").arg(server, reason);
  switch (kind) {
    case Kind::NoAnswer: return QStringLiteral("%1 does not answer (%2)").arg(who, where);
    case Kind::TooMuch:
      if (step == Step::Probe) return QStringLiteral("%1: the print server %2 sent %3").arg(who, server, reason);
      return QStringLiteral("%1 sent %2").arg(who, reason);
    case Kind::Stopped:
      // A stopped job was not taken (above); a stopped probe found nothing to ask.
      if (step == Step::Describe) return QStringLiteral("%1 was not asked to the end: %2").arg(who, reason);
      return QStringLiteral("%1 cannot be reached (%2)").arg(who, where);
    case Kind::Unreachable:
      // A job that found no connection names its printer alone; the probe names the server it tried.
      if (step == Step::Job) {
        return QStringLiteral("Printer '%1' cannot be reached: %2")
            .arg(printer, reason.isEmpty() ? QStringLiteral("no reason given") : reason);
      }
      if (step == Step::Probe && !server.isEmpty()) return QStringLiteral("%1 cannot be reached (%2)").arg(who, where);
      return QStringLiteral("%1 cannot be reached: %2").arg(who, reason);
    default: break;
  }
  return reason;
}

}  // namespace cellprint
