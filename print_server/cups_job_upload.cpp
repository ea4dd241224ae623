#include "print_server/cups_job_upload.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "print_server/cups_job_state.h"
#include "print_server/print_server_failure.h"
#include "print_server/server_exchange.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

// Whether the other end has closed or reset the job's connection: then no
// status libcups holds is the reason, whatever it says ("Unable to finish
// request.", or a stale "successful-ok").
bool connectionClosed(http_t* http) {
  if (http == nullptr) return false;
  const int error = httpError(http);
  if (error == EPIPE || error == ECONNRESET || error == ENOTCONN) return true;
  const int fd = httpGetFd(http);
  if (fd < 0) return true;
  char byte = 0;
  const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && (errno == ECONNRESET || errno == EPIPE || errno == ENOTCONN));
}

// What failed in a request the destination did not carry out: the
// exchange's cut, else a connection the other end closed, else a refusal
// with libcups' reason for it (none when it gave none).
PrintServerFailure exchangeFailure(const ServerExchange& exchange, http_t* http, PrintServerFailure::Step step,
                                   const QString& printer, const QString& server) {
  using Kind = PrintServerFailure::Kind;
  PrintServerFailure failure{.kind = Kind::Refused, .step = step, .printer = printer, .server = server, .reason = {}};
  switch (exchange.cut()) {
    case ServerExchange::Cut::Silent: failure.kind = Kind::NoAnswer; break;
    case ServerExchange::Cut::TooLarge: failure.kind = Kind::TooMuch; break;
    case ServerExchange::Cut::Stopped: failure.kind = Kind::Stopped; break;
    case ServerExchange::Cut::None:
      if (connectionClosed(http)) {
        failure.kind = Kind::ClosedConnection;
        return failure;
      }
      failure.reason = libcupsErrorReason();
      return failure;
  }
  failure.reason = exchange.why();
  return failure;
}

// How long a busy print server is asked again to create a job, and how often.
constexpr qint64 kCreateRetryMs = 120000;
constexpr int kFirstRetryPauseMs = 200;
constexpr int kLongestRetryPauseMs = 3000;

}  // namespace

// Writes go straight into the job's open request: a sequential device that
// fails from the first write the print system does not take.
class CupsJobUpload::Document final : public QIODevice {
 public:
  Document(http_t* http, QString printer) : http_(http), printer_(std::move(printer)) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  bool failed() const { return failed_; }
  // Why the document was not taken, once a write failed.
  const PrintServerFailure& failure() const { return failure_; }
  // The request is gone: later writes fail instead of reaching a closed connection.
  void cut() {
    failed_ = true;
    http_ = nullptr;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_) return -1;
    // Each write is an exchange of its own: a printer that stops taking the
    // document holds the print no longer than the limit.
    ServerExchange exchange(http_);
    if (cupsWriteRequestData(http_, data, static_cast<size_t>(size)) != HTTP_STATUS_CONTINUE) {
      failed_ = true;
      // The document names its printer alone, whoever answers for it.
      failure_ = exchangeFailure(exchange, http_, PrintServerFailure::Step::Write, printer_, QString());
      if (failure_.kind == PrintServerFailure::Kind::Refused && failure_.reason.isEmpty()) {
        failure_.kind = PrintServerFailure::Kind::ConnectionLost;
      }
      // What a writer of the document (Qt's PDF writer) is told.
      setErrorString(failure_.because());
      return -1;
    }
    return size;
  }

 private:
  http_t* http_;
  QString printer_;
  bool failed_ = false;
  PrintServerFailure failure_;
};

CupsJobUpload::CupsJobUpload(std::shared_ptr<CupsDestination> destination, const QString& title,
                             const CupsOptions& options)
    : destination_(std::move(destination)) {
  std::vector<cups_option_t> list;
  list.reserve(options.size());
  for (const auto& [name, value] : options) {
    list.push_back(cups_option_t{const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
  }
  const QByteArray titleUtf8 = title.toUtf8();
  CupsDestination::releaseSharedConnection();
  createJob(titleUtf8, list);
  ServerExchange exchange(http_);
  if (cupsStartDestDocument(http_, destination_->dest(), destination_->info(), id_, titleUtf8.constData(),
                            CUPS_FORMAT_PDF, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
    const PrintServerFailure failure = failedWith(exchange);
    cancel();
    throw PrintServerError(failure);
  }
  open_ = true;
  document_ = std::make_unique<Document>(http_, destination_->name());
}

PrintServerFailure CupsJobUpload::failedWith(const ServerExchange& exchange) const {
  return exchangeFailure(exchange, http_, PrintServerFailure::Step::Job, destination_->name(), destination_->server());
}

CupsJobUpload::~CupsJobUpload() {
  if (open_) cancel();
  if (http_ != nullptr) httpClose(http_);
}

// A print server that serves as many clients as it can holds new ones back or
// drops them; the job is asked for again until it is created or refused.
void CupsJobUpload::createJob(const QByteArray& title, std::vector<cups_option_t>& options) {
  QElapsedTimer clock;
  clock.start();
  int pauseMs = kFirstRetryPauseMs;
  for (;;) {
    http_ = destination_->connect();
    std::optional<ServerExchange> exchange;
    if (http_ != nullptr) {
      exchange.emplace(http_);
      if (cupsCreateDestJob(http_, destination_->dest(), destination_->info(), &id_, title.constData(),
                            static_cast<int>(options.size()), options.data()) <= IPP_STATUS_OK_CONFLICTING &&
          id_ > 0) {
        return;
      }
      // A server that does not answer in time, or answers too much, is not busy.
      if (exchange->cut() != ServerExchange::Cut::None) {
        const PrintServerFailure failure = failedWith(*exchange);
        exchange.reset();
        httpClose(http_);
        http_ = nullptr;
        throw PrintServerError(failure);
      }
    }
    const ipp_status_t status = cupsLastError();
    const bool busy = http_ == nullptr || status == IPP_STATUS_ERROR_INTERNAL ||
                      status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_BUSY;
    if (!busy || clock.elapsed() > kCreateRetryMs || stopRequested()) {
      refused();
    }
    exchange.reset();
    httpClose(http_);
    http_ = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    pauseMs = std::min(pauseMs * 2, kLongestRetryPauseMs);
  }
}

void CupsJobUpload::refused() {
  using Kind = PrintServerFailure::Kind;
  PrintServerFailure failure{.kind = http_ == nullptr ? Kind::Unreachable : Kind::Refused,
                             .step = PrintServerFailure::Step::Job,
                             .printer = destination_->name(),
                             .server = destination_->server(),
                             .reason = {}};
  const char* said = cupsLastErrorString();
  if (said != nullptr && *said != '\0' && std::strcmp(said, "successful-ok") != 0) {
    failure.reason = QString::fromUtf8(said);
  }
  if (connectionClosed(http_)) failure.kind = Kind::ClosedConnection;
  if (http_ != nullptr) {
    httpClose(http_);
    http_ = nullptr;
  }
  throw PrintServerError(failure);
}

QIODevice& CupsJobUpload::document() { return *document_; }

void CupsJobUpload::finish() {
  if (!open_) return;
  if (document_->failed()) {
    const PrintServerFailure failure = document_->failure();
    open_ = false;
    cancel();
    throw PrintServerError(failure);
  }
  std::optional<PrintServerFailure> failure;
  {
    // The reply to the document is read here rather than through
    // cupsFinishDestDocument, whose status is the last one libcups holds:
    // a printer that goes before it answers would leave the job's earlier
    // "successful-ok" there, and a lost job would pass for a printed one.
    ServerExchange exchange(http_);
    ipp_t* reply = cupsGetResponse(http_, destination_->resource().constData());
    const bool taken = reply != nullptr && ippGetStatusCode(reply) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(reply);
    if (!taken || exchange.cut() != ServerExchange::Cut::None) {
      failure = failedWith(exchange);
      // A refusal without a reason and without a reply: nothing answered the document.
      if (reply == nullptr && failure->kind == PrintServerFailure::Kind::Refused && failure->reason.isEmpty()) {
        failure->kind = PrintServerFailure::Kind::NoReply;
      }
    }
  }
  open_ = false;
  if (failure) {
    cancel();
    throw PrintServerError(*failure);
  }
}

void CupsJobUpload::cancel() {
  open_ = false;
  if (document_) document_->cut();
  // The job's own connection may be in the middle of its document: the
  // cancel goes over a fresh one, and the half-sent document is dropped.
  if (http_ != nullptr) {
    httpClose(http_);
    http_ = nullptr;
  }
  if (id_ <= 0) return;
  cancelUnanswered_ = !cancelJob(ticket());
}

}  // namespace cellprint
