#include "qt/cups_job_upload.h"

#include <cups/cups.h>

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "surface/report_error.h"

namespace cellprint {
namespace {

// How long a busy print server is asked again to create a job, and how often.
constexpr qint64 kCreateRetryMs = 120000;
constexpr int kFirstRetryPauseMs = 200;
constexpr int kLongestRetryPauseMs = 3000;

}  // namespace

// Writes go straight into the job's open request: a sequential device that
// fails from the first write the print system does not take.
class CupsJobUpload::Document final : public QIODevice {
 public:
  explicit Document(http_t* http) : http_(http) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  bool failed() const { return failed_; }
  // The request is gone: later writes fail instead of reaching a closed connection.
  void cut() {
    failed_ = true;
    http_ = nullptr;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_) return -1;
    if (cupsWriteRequestData(http_, data, static_cast<size_t>(size)) != HTTP_STATUS_CONTINUE) {
      failed_ = true;
      setErrorString(QString::fromUtf8(cupsLastErrorString()));
      return -1;
    }
    return size;
  }

 private:
  http_t* http_;
  bool failed_ = false;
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
  if (cupsStartDestDocument(http_, destination_->dest(), destination_->info(), id_, titleUtf8.constData(),
                            CUPS_FORMAT_PDF, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    cancel();
    throw ReportError(QStringLiteral("Printer '%1' did not take the print job: %2").arg(destination_->name(), reason),
                      Failure::Output);
  }
  open_ = true;
  document_ = std::make_unique<Document>(http_);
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
    if (http_ != nullptr &&
        cupsCreateDestJob(http_, destination_->dest(), destination_->info(), &id_, title.constData(),
                          static_cast<int>(options.size()), options.data()) <= IPP_STATUS_OK_CONFLICTING &&
        id_ > 0) {
      return;
    }
    const ipp_status_t status = cupsLastError();
    const bool busy = http_ == nullptr || status == IPP_STATUS_ERROR_INTERNAL ||
                      status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_BUSY;
    if (!busy || clock.elapsed() > kCreateRetryMs) {
      refused(http_ == nullptr ? QStringLiteral("cannot be reached") : QStringLiteral("did not take the print job"));
    }
    httpClose(http_);
    http_ = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    pauseMs = std::min(pauseMs * 2, kLongestRetryPauseMs);
  }
}

void CupsJobUpload::refused(const QString& what) {
  const QString reason = QString::fromUtf8(cupsLastErrorString());
  if (http_ != nullptr) {
    httpClose(http_);
    http_ = nullptr;
  }
  throw ReportError(QStringLiteral("Printer '%1' %2: %3").arg(destination_->name(), what, reason), Failure::Output);
}

QIODevice& CupsJobUpload::document() { return *document_; }

void CupsJobUpload::finish() {
  if (!open_) return;
  const bool written = !document_->failed();
  const QString writeError = document_->errorString();
  const ipp_status_t status = cupsFinishDestDocument(http_, destination_->dest(), destination_->info());
  open_ = false;
  if (!written || status > IPP_STATUS_OK_CONFLICTING) {
    const QString reason = written ? QString::fromUtf8(cupsLastErrorString()) : writeError;
    cancel();
    throw ReportError(QStringLiteral("Printer '%1' did not take the print job: %2").arg(destination_->name(), reason),
                      Failure::Output);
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
  if (http_t* http = destination_->connect()) {
    cupsCancelDestJob(http, destination_->dest(), id_);
    httpClose(http);
  }
}

}  // namespace cellprint
