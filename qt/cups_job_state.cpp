/*
 * Asks a print server how a submitted job is getting on, and withdraws jobs. askJobState opens a
 * connection, requests the job's attributes and, while the job has not ended, asks over the same
 * connection whether the printer is stopped. The result carries either a state or a failure text.
 * word() and why() then turn a state into text for messages, and cancelJob works separately on a
 * connection of its own.
 */
#include "qt/cups_job_state.h"

#include <cups/cups.h>

#include <cstring>

namespace cellprint {
namespace {

CupsJobState::Phase phaseOf(int state) {
  switch (state) {
    case IPP_JSTATE_HELD: return CupsJobState::Phase::Held;
    case IPP_JSTATE_PROCESSING: return CupsJobState::Phase::Processing;
    case IPP_JSTATE_STOPPED: return CupsJobState::Phase::Stopped;
    case IPP_JSTATE_CANCELED: return CupsJobState::Phase::Canceled;
    case IPP_JSTATE_ABORTED: return CupsJobState::Phase::Aborted;
    case IPP_JSTATE_COMPLETED: return CupsJobState::Phase::Completed;
    // Covers the pending state itself and any number the cases above do not know.
    default: return CupsJobState::Phase::Pending;
  }
}

// Joins all values of an attribute with commas; a null attribute gives an empty string, so callers
// can pass ippFindAttribute's result unchecked.
QString joinedStrings(ipp_attribute_t* attribute) {
  QStringList values;
  for (int i = 0; attribute != nullptr && i < ippGetCount(attribute); ++i) {
    values << QString::fromUtf8(ippGetString(attribute, i, nullptr));
  }
  return values.join(QLatin1Char(','));
}

// Asks the job's printer whether it is stopped, and why.
QString whyPrinterStopped(http_t* http, const CupsJobTicket& job, std::optional<ServerExchange::TimePoint> notAfter) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               job.destination->printerUri().constData());
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
  // The count of 3 must match the length of kWanted.
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  const ServerReply reply = askServer(http, request, job.destination->resource().constData(), notAfter);
  ipp_t* response = reply.response;
  QString why;
  ipp_attribute_t* state = response != nullptr ? ippFindAttribute(response, "printer-state", IPP_TAG_ENUM) : nullptr;
  // An unanswered request and a printer that is not stopped both leave the text empty, so a
  // failure here never hides the job state already found.
  if (state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    why = joinedStrings(ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT));
    if (why.isEmpty()) why = joinedStrings(ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD));
    // The fixed word keeps the result non-empty for a stopped printer that gives neither message
    // nor reasons, since why() takes empty to mean not stopped.
    if (why.isEmpty()) why = QStringLiteral("stopped");
  }
  return why;
}

}  // namespace

// These are the IPP keywords for job states, which is why Held and Stopped read "pending-held" and
// "processing-stopped".
QString CupsJobState::word() const {
  switch (phase) {
    case Phase::Pending: return QStringLiteral("pending");
    case Phase::Held: return QStringLiteral("pending-held");
    case Phase::Processing: return QStringLiteral("processing");
    case Phase::Stopped: return QStringLiteral("processing-stopped");
    case Phase::Canceled: return QStringLiteral("canceled");
    case Phase::Aborted: return QStringLiteral("aborted");
    case Phase::Completed: return QStringLiteral("completed");
  }
  return {};
}

// The most specific text wins: the printer's message for this job, then the reason the printer
// stopped, then the job's own reasons.
QString CupsJobState::why() const {
  if (!printerMessage.isEmpty()) return printerMessage;
  if (!printerStopped.isEmpty()) return QStringLiteral("printer stopped: %1").arg(printerStopped);
  return reasons.isEmpty() ? QStringLiteral("none") : reasons;
}

// notAfter is a point in time, not a duration, so connecting and both requests share one deadline
// instead of each starting a new one.
CupsJobAnswer askJobState(const CupsJobTicket& job, std::optional<ServerExchange::TimePoint> notAfter) {
  http_t* http = job.destination->connect(notAfter);
  if (http == nullptr) {
    const char* reason = cupsLastErrorString();
    // The last CUPS error can be empty or still read "successful-ok", which would make no sense as
    // the reason for a failed connection, so a general text replaces it.
    return {std::nullopt, QStringLiteral("no connection (%1)")
                              .arg(reason != nullptr && *reason != '\0' && std::strcmp(reason, "successful-ok") != 0
                                       ? QString::fromUtf8(reason)
                                       : QStringLiteral("refused or timed out"))};
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               job.destination->printerUri().constData());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job.id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  static const char* const kWanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  const ServerReply reply = askServer(http, request, job.destination->resource().constData(), notAfter);
  ipp_t* response = reply.response;
  CupsJobAnswer answer;
  ipp_attribute_t* state = response != nullptr ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr;
  const ipp_status_t status = response != nullptr ? ippGetStatusCode(response) : IPP_STATUS_ERROR_INTERNAL;
  if (response == nullptr) {
    answer.failure = reply.failure;
  } else if (status > IPP_STATUS_OK_CONFLICTING || state == nullptr) {
    ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    answer.failure = message != nullptr ? QString::fromUtf8(ippGetString(message, 0, nullptr))
                                        : QString::fromUtf8(ippErrorString(status));
    // With a success status the server's message would describe success, so it is replaced by what
    // actually went wrong.
    if (status <= IPP_STATUS_OK_CONFLICTING) answer.failure = QStringLiteral("a reply without the job's state");
  } else {
    CupsJobState found;
    found.phase = phaseOf(ippGetInteger(state, 0));
    found.reasons = joinedStrings(ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD));
    found.printerMessage = joinedStrings(ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT));
    answer.state = found;
  }
  // Must come before httpClose, as the second request reuses this connection. An ended job no
  // longer depends on its printer, so the extra request is skipped.
  if (answer.state && !answer.state->ended()) answer.state->printerStopped = whyPrinterStopped(http, job, notAfter);
  httpClose(http);
  return answer;
}

bool cancelJob(const CupsJobTicket& job) {
  http_t* http = job.destination->connect();
  if (http == nullptr) return false;
  ipp_status_t status = IPP_STATUS_ERROR_INTERNAL;
  {
    // The inner block destroys the exchange before httpClose, so it never outlives the connection
    // it was given.
    ServerExchange exchange(http, ServerExchange::Kind::Withdraw);
    status = cupsCancelDestJob(http, job.destination->dest(), job.id);
  }
  httpClose(http);
  // True means the server accepted the cancel request; false covers a refusal as well as a failed
  // connection.
  return status <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace cellprint
