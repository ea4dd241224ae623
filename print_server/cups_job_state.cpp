/*
 * Asks a print server or printer how a job stands, cancels jobs, and puts the answers into words
 * for a person. askJobState() opens a connection, requests the job's attributes and, while the job
 * has not ended, asks the printer over the same connection whether it is stopped. The reply
 * becomes a CupsJobState holding a phase, comma-joined reason keywords and the printer's message,
 * or else a failure text. words(), why() and howItEnded() then work from those stored fields
 * alone, translating keywords through one table, so they need no connection.
 */
#include "print_server/cups_job_state.h"

#include <cups/cups.h>

#include <cstring>

namespace cellprint {
namespace {

// Values without a case of their own, unknown ones included, count as Pending along with the
// pending state itself.
CupsJobState::Phase phaseOf(int state) {
  switch (state) {
    case IPP_JSTATE_HELD: return CupsJobState::Phase::Held;
    case IPP_JSTATE_PROCESSING: return CupsJobState::Phase::Processing;
    case IPP_JSTATE_STOPPED: return CupsJobState::Phase::Stopped;
    case IPP_JSTATE_CANCELED: return CupsJobState::Phase::Canceled;
    case IPP_JSTATE_ABORTED: return CupsJobState::Phase::Aborted;
    case IPP_JSTATE_COMPLETED: return CupsJobState::Phase::Completed;
    default: return CupsJobState::Phase::Pending;
  }
}

// The words for the keywords of job-state-reasons and printer-state-reasons
// a person may meet; the printer's keywords also come with "-error",
// "-warning" or "-report" after them.
struct ReasonWords {
  const char* keyword;
  const char* words;
};
// Keywords stand here without the severity endings, except where the ending is part of the keyword
// itself, as in "document-format-error". reasonInWords() searches the table both ways, so either
// form can be added.
constexpr ReasonWords kReasonWords[] = {
    {"job-canceled-by-user", "cancelled by a user"},
    {"job-canceled-by-operator", "cancelled by the print server's operator"},
    {"job-canceled-at-device", "cancelled at the printer"},
    {"aborted-by-system", "aborted by the print system"},
    {"job-aborted-by-system", "aborted by the print system"},
    {"job-completed-with-errors", "finished with errors"},
    {"job-completed-with-warnings", "finished with warnings"},
    {"document-format-error", "the printer could not read the document"},
    {"unsupported-document-format", "the printer does not take the document's format"},
    {"document-unprintable-error", "the printer could not print the document"},
    {"job-data-insufficient", "the document is incomplete"},
    {"submission-interrupted", "the document was cut off while it was sent"},
    {"job-incoming", "the document is still being sent"},
    {"job-outgoing", "the job is being sent to the printer"},
    {"job-queued", "the job waits in the queue"},
    {"job-queued-for-marker", "the job waits for the printer"},
    {"queued-in-device", "the job waits in the printer"},
    {"job-printing", "the job is printing"},
    {"job-transforming", "the document is being made ready for the printer"},
    {"job-hold-until-specified", "the job is held until a set time"},
    {"job-held-on-create", "the job is held by the print server"},
    {"job-held-for-review", "the job is held for review"},
    {"cups-held-for-authentication", "the job is held until its user logs in"},
    {"job-password-wait", "the job waits for a password"},
    {"job-stopped", "the job is stopped"},
    {"resources-are-not-ready", "the printer's paper or supplies are not ready"},
    {"service-off-line", "the printer is off line"},
    {"printer-stopped", "the printer is stopped"},
    {"printer-stopped-partly", "the printer is partly stopped"},
    {"paused", "paused"},
    {"offline", "off line"},
    {"shutdown", "shut down"},
    {"media-empty", "out of paper"},
    {"media-needed", "paper is needed"},
    {"media-jam", "a paper jam"},
    {"media-low", "paper is low"},
    {"toner-empty", "out of toner"},
    {"toner-low", "toner is low"},
    {"marker-supply-empty", "out of ink or toner"},
    {"marker-supply-low", "ink or toner is low"},
    {"door-open", "a door is open"},
    {"cover-open", "a cover is open"},
    {"input-tray-missing", "a paper tray is missing"},
    {"output-area-full", "the output tray is full"},
    {"connecting-to-device", "connecting to the printer"},
    {"timed-out", "the printer does not answer"},
    {"cups-missing-filter", "a filter for the printer is missing"},
    {"cups-insecure-filter", "a filter for the printer is not trusted"},
};

// One keyword in words; an unknown keyword as the print server spelt it.
QString reasonInWords(const QString& keyword) {
  // "media-empty-error" ends in "-error", is cut to "media-empty" and found as "out of paper".
  // "document-format-error" is cut to "document-format", which the table lacks, so it goes on to
  // the search for the whole keyword below.
  for (const char* suffix : {"-error", "-warning", "-report"}) {
    if (keyword.endsWith(QLatin1String(suffix))) {
      const QString bare = keyword.chopped(static_cast<qsizetype>(std::strlen(suffix)));
      for (const ReasonWords& r : kReasonWords) {
        if (bare == QLatin1String(r.keyword)) return QString::fromUtf8(r.words);
      }
    }
  }
  for (const ReasonWords& r : kReasonWords) {
    if (keyword == QLatin1String(r.keyword)) return QString::fromUtf8(r.words);
  }
  return keyword;
}

// The reasons of a job or printer in words, "; " between them. "none" and
// "other" say nothing, and "processing-to-stop-point" says only that the job
// is being ended, which its state says already.
QString reasonsInWords(const QString& reasons) {
  QStringList words;
  for (const QString& keyword : reasons.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    if (keyword == QLatin1String("none") || keyword == QLatin1String("other") ||
        keyword == QLatin1String("processing-to-stop-point")) {
      continue;
    }
    const QString w = reasonInWords(keyword);
    // Duplicates are judged by the words, not the keywords: "media-empty-error,media-empty-report"
    // gives "out of paper" once.
    if (!words.contains(w)) words << w;
  }
  return words.join(QStringLiteral("; "));
}

// An IPP status that came without a message of the server's, in words; one
// seldom met keeps its IPP name after them.
QString statusInWords(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND: return QStringLiteral("the print server no longer knows the job");
    // These three share one answer, since for the person each means that the job is not shown to
    // them.
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED: return QStringLiteral("the print server does not show this user the job");
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return QStringLiteral("the print server is busy");
    default:
      return QStringLiteral("the print server refused the question (%1)")
          .arg(QString::fromUtf8(ippErrorString(status)));
  }
}

// A missing attribute gives an empty string, so callers can pass the result of ippFindAttribute
// unchecked. Keyword lists joined here are split at the commas again by reasonsInWords() and
// howItEnded().
QString joinedStrings(ipp_attribute_t* attribute) {
  QStringList values;
  for (int i = 0; attribute != nullptr && i < ippGetCount(attribute); ++i) {
    values << QString::fromUtf8(ippGetString(attribute, i, nullptr));
  }
  return values.join(QLatin1Char(','));
}

// A request of the operation about the job's printer.
ipp_t* requestOnPrinter(ipp_op_t operation, const CupsJobTicket& job) {
  // The URI comes from the destination, so the same request suits a queue and a printer reached by
  // its address.
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               job.destination->printerUri().constData());
  return request;
}

// Sends the request for the three attributes wanted, within the time left.
ServerReply askForAttributes(http_t* http, const CupsJobTicket& job, ipp_t* request, const char* const (&wanted)[3],
                             std::optional<ServerExchange::TimePoint> notAfter) {
  // The parameter's type admits arrays of exactly three names, which keeps the count of 3 here
  // true. Another number of attributes needs both changed together.
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
  return askServer(http, request, job.destination->resource().constData(), notAfter);
}

// Asks the job's printer whether it is stopped, and why.
QString whyPrinterStopped(http_t* http, const CupsJobTicket& job, std::optional<ServerExchange::TimePoint> notAfter) {
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
  const ServerReply reply =
      askForAttributes(http, job, requestOnPrinter(IPP_OP_GET_PRINTER_ATTRIBUTES, job), kWanted, notAfter);
  ipp_t* response = reply.response;
  QString why;
  // No reply, a reply without the state and a printer that is not stopped all end in an empty
  // text. A failed question about the printer thus does not spoil the answer about the job.
  ipp_attribute_t* state = response != nullptr ? ippFindAttribute(response, "printer-state", IPP_TAG_ENUM) : nullptr;
  if (state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    // The printer's own message comes first, then its reasons in words, then plain "stopped". A
    // stopped printer therefore never gives an empty text, which why() relies on to notice it.
    why = joinedStrings(ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT));
    if (why.isEmpty()) {
      why = reasonsInWords(joinedStrings(ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)));
    }
    if (why.isEmpty()) why = QStringLiteral("stopped");
  }
  return why;
}

}  // namespace

QString CupsJobState::words() const {
  switch (phase) {
    case Phase::Pending: return QStringLiteral("it waits in the queue");
    case Phase::Held: return QStringLiteral("it is held in the queue");
    case Phase::Processing: return QStringLiteral("it is printing");
    case Phase::Stopped: return QStringLiteral("it is stopped");
    case Phase::Canceled: return QStringLiteral("it was cancelled");
    case Phase::Aborted: return QStringLiteral("it was aborted");
    case Phase::Completed: return QStringLiteral("it was printed");
  }
  return {};
}

QString CupsJobState::why() const {
  // The message stored with the job goes before the printer's stopped state, and the job's reason
  // keywords come last. The result is empty when none of them says anything.
  if (!printerMessage.isEmpty()) return printerMessage;
  if (!printerStopped.isEmpty()) return QStringLiteral("printer stopped: %1").arg(printerStopped);
  return reasonsInWords(reasons);
}

QString CupsJobState::howItEnded() const {
  const QStringList keywords = reasons.split(QLatin1Char(','), Qt::SkipEmptyParts);
  // Whole keywords are compared here, so a longer keyword that merely contains the one sought does
  // not match.
  const auto has = [&](const char* keyword) { return keywords.contains(QLatin1String(keyword)); };
  QString how;
  if (phase == Phase::Canceled) {
    // When several of these keywords are present, the first in this order wins: device, operator,
    // user.
    if (has("job-canceled-at-device")) {
      how = QStringLiteral("was cancelled at the printer");
    } else if (has("job-canceled-by-operator")) {
      how = QStringLiteral("was cancelled by the print server's operator");
    } else if (has("job-canceled-by-user")) {
      how = QStringLiteral("was cancelled by a user");
    } else {
      // What CUPS answers for a job cancelled with cancel or lprm, or by
      // the print server itself: "processing-to-stop-point" alone.
      how = QStringLiteral("was cancelled by a user or the print server");
    }
  } else if (phase == Phase::Aborted) {
    // A printer that says why ended the job itself.
    const bool bySystem = printerMessage.isEmpty() && (has("aborted-by-system") || has("job-aborted-by-system"));
    // An aborted job is put down to the printer unless the printer left no message and a keyword
    // names the system.
    how = bySystem ? QStringLiteral("was aborted by the print system") : QStringLiteral("was aborted by the printer");
  } else {
    // Every phase but Canceled and Aborted ends up here, even Pending, so this is to be called
    // only for a job that has ended.
    return QStringLiteral("was printed");
  }
  // The printer's own message says why; else the reasons not told yet.
  QString why = printerMessage;
  if (why.isEmpty()) {
    QStringList rest;
    // Keywords that say who ended the job are left out, as the opening words cover that. An
    // aborted job with no printer message and the reasons
    // "job-aborted-by-system,document-format-error" keeps only the second, and reads "was aborted
    // by the print system: the printer could not read the document".
    for (const QString& keyword : keywords) {
      if (!keyword.startsWith(QLatin1String("job-canceled-")) && !keyword.contains(QLatin1String("aborted-by-system")))
        rest << keyword;
    }
    why = reasonsInWords(rest.join(QLatin1Char(',')));
  }
  return why.isEmpty() ? how : QStringLiteral("%1: %2").arg(how, why);
}

// The answer carries either a state or a failure text. The time limit, if given, is handed to the
// connection and to both requests, so it bounds them together rather than each anew.
CupsJobAnswer askJobState(const CupsJobTicket& job, std::optional<ServerExchange::TimePoint> notAfter) {
  http_t* http = job.destination->connect(notAfter);
  if (http == nullptr) {
    // The last CUPS error can be missing, empty or still read "successful-ok" though no connection
    // was made. Quoting that would mislead, so general words replace it.
    const char* reason = cupsLastErrorString();
    return {std::nullopt, QStringLiteral("no connection (%1)")
                              .arg(reason != nullptr && *reason != '\0' && std::strcmp(reason, "successful-ok") != 0
                                       ? QString::fromUtf8(reason)
                                       : QStringLiteral("refused or timed out"))};
  }
  ipp_t* request = requestOnPrinter(IPP_OP_GET_JOB_ATTRIBUTES, job);
  // The job is named by the printer's URI together with its number, and the user's name goes along
  // because a server may show a job's details only to some users.
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job.id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  static const char* const kWanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
  const ServerReply reply = askForAttributes(http, job, request, kWanted, notAfter);
  ipp_t* response = reply.response;
  CupsJobAnswer answer;
  ipp_attribute_t* state = response != nullptr ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr;
  // The internal error just fills the variable when there is no response; that case is handled
  // first and reports the failure from askServer.
  const ipp_status_t status = response != nullptr ? ippGetStatusCode(response) : IPP_STATUS_ERROR_INTERNAL;
  if (response == nullptr) {
    answer.failure = reply.failure;
  } else if (status > IPP_STATUS_OK_CONFLICTING || state == nullptr) {
    ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    // The server's own message is preferred, and statusInWords() serves when it sent none.
    answer.failure = message != nullptr ? QString::fromUtf8(ippGetString(message, 0, nullptr)) : statusInWords(status);
    // This has to come after the line above: with a successful status the server's message would
    // speak of success, while the job's state is in fact absent.
    if (status <= IPP_STATUS_OK_CONFLICTING) answer.failure = QStringLiteral("a reply without the job's state");
  } else {
    CupsJobState found;
    found.phase = phaseOf(ippGetInteger(state, 0));
    found.reasons = joinedStrings(ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD));
    found.printerMessage = joinedStrings(ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT));
    answer.state = found;
  }
  // The printer is asked only about a job still under way, as its present state does not explain
  // one that is over. It must happen before httpClose, since it uses the same connection.
  if (answer.state && !answer.state->ended()) answer.state->printerStopped = whyPrinterStopped(http, job, notAfter);
  httpClose(http);
  return answer;
}

// True means that the server accepted the request, not that the job has already stopped. False
// covers both a failed connection and a refusal, without telling which.
bool cancelJob(const CupsJobTicket& job) {
  http_t* http = job.destination->connect();
  if (http == nullptr) return false;
  ipp_status_t status = IPP_STATUS_ERROR_INTERNAL;
  {
    // The exchange is built on this connection, so its scope closes before httpClose ends the
    // connection.
    ServerExchange exchange(http, ServerExchange::Kind::Withdraw);
    status = cupsCancelDestJob(http, job.destination->dest(), job.id);
  }
  httpClose(http);
  return status <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace cellprint
