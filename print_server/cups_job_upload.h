#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "print_server/cups_destination.h"
#include "print_server/cups_job_ticket.h"
#include "print_server/print_server_failure.h"

struct _http_s;
struct cups_option_s;

namespace cellprint {

// Job options as name and value pairs.
using CupsOptions = std::vector<std::pair<QByteArray, QByteArray>>;

// One print job on its destination, from creation to its end: created at
// once (asked again while the print server is busy), its one PDF document fed
// as it is written, so it never waits whole in memory or on disk, then
// finished or cancelled. A job that is dropped before it finished is cancelled.
class CupsJobUpload {
 public:
  // Creates the job and opens its document; throws ReportError when the
  // destination refuses either.
  CupsJobUpload(std::shared_ptr<CupsDestination> destination, const QString& title, const CupsOptions& options);
  ~CupsJobUpload();
  CupsJobUpload(const CupsJobUpload&) = delete;
  CupsJobUpload& operator=(const CupsJobUpload&) = delete;

  CupsJobTicket ticket() const { return {destination_, id_}; }
  // The document: what is written here goes to the job as it comes.
  QIODevice& document();
  // Ends the document; throws ReportError when the job did not take it whole.
  void finish();
  // Withdraws the job: nothing of it prints, unless the print server does
  // not answer the cancel (see cancelUnanswered).
  void cancel();
  // True when a cancel of a job the server had made was not answered, so
  // that the job may still print.
  bool cancelUnanswered() const { return cancelUnanswered_; }

 private:
  class Document;

  void createJob(const QByteArray& title, std::vector<cups_option_s>& options);
  // The job was not created: the destination could not be reached, or refused it.
  [[noreturn]] void refused();
  // What failed in a request about the job the destination did not carry out.
  PrintServerFailure failedWith(const ServerExchange& exchange) const;

  std::shared_ptr<CupsDestination> destination_;
  _http_s* http_ = nullptr;
  int id_ = 0;
  bool open_ = false;
  bool cancelUnanswered_ = false;
  std::unique_ptr<Document> document_;
};

}  // namespace cellprint
