#pragma once

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "qt/cups_print_job.h"

namespace cellprint {

// Draws a report's pages into a PDF that goes to a new print job of the
// destination page by page as Qt writes it. The PDF is laid out as Qt lays
// out a print on that destination: the whole sheet is the page, in the
// destination's paper and orientation, at its resolution.
class CupsJobWriter {
 public:
  // Called once the job exists, before its first page is drawn.
  using JobCreated = std::function<void(const CupsJobTicket&)>;

  void setTitle(const QString& title) { title_ = title; }
  void onJobCreated(JobCreated callback) { jobCreated_ = std::move(callback); }

  // Creates the job and begins its first page; throws ReportError when the
  // destination refuses. The painter draws on the sheet.
  QPainter& begin(std::shared_ptr<CupsDestination> destination, const QPageLayout& sheet, int dpi,
                  const CupsOptions& options);
  bool newPage();
  // Ends the document; throws ReportError when the job did not take it.
  void end();
  // Cancels the job: nothing of it prints.
  void abort();
  bool open() const { return job_ != nullptr; }
  // The last job that was sent whole.
  const std::optional<CupsJobTicket>& lastJob() const { return lastJob_; }

 private:
  void closePainter();

  QString title_;
  JobCreated jobCreated_;
  std::unique_ptr<CupsPrintJob> job_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::unique_ptr<QPainter> painter_;
  std::optional<CupsJobTicket> lastJob_;
};

}  // namespace cellprint
