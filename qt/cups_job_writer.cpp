/*
 * Runs one CUPS job at a time as a chain: the painter draws on the PDF writer, which writes into
 * the job's document. begin() builds the chain in locals and stores it only once painting has
 * started, so a failure there leaves no job open. end() and abort() take the chain down from the
 * painter inwards.
 */
#include "qt/cups_job_writer.h"

#include "surface/printer.h"
#include "surface/report_error.h"

namespace cellprint {

QPainter& CupsJobWriter::begin(std::shared_ptr<CupsDestination> destination, const QPageLayout& sheet, int dpi,
                               const CupsOptions& options) {
  if (job_) throw ReportError(QString::fromUtf8(kJobOpenMessage), Failure::ReportBegunAgain);
  lastJob_.reset();
  // Read before the destination is moved into the job: the failure message below still needs it.
  const QString name = destination->name();
  auto job = std::make_unique<CupsPrintJob>(std::move(destination), title_, options);
  if (jobCreated_) jobCreated_(job->ticket());
  auto pdf = std::make_unique<QPdfWriter>(&job->document());
  pdf->setCreator(QStringLiteral("cellprint"));
  pdf->setTitle(title_);
  pdf->setResolution(dpi);
  pdf->setPageLayout(sheet);
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(pdf.get())) {
    job->cancel();
    throw ReportError(QStringLiteral("Printer '%1' cannot begin a print job").arg(name), Failure::Output);
  }
  job_ = std::move(job);
  pdf_ = std::move(pdf);
  painter_ = std::move(painter);
  return *painter_;
}

bool CupsJobWriter::newPage() { return pdf_ && pdf_->newPage(); }

void CupsJobWriter::end() {
  if (!job_) return;
  // Closed before finish(), so that the PDF's last bytes reach the document first.
  closePainter();
  try {
    job_->finish();
  } catch (const ReportError&) {
    job_.reset();
    throw;
  }
  lastJob_ = job_->ticket();
  job_.reset();
}

void CupsJobWriter::abort() {
  if (!job_) return;
  job_->cancel();
  closePainter();
  job_.reset();
}

void CupsJobWriter::closePainter() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  pdf_.reset();
}

}  // namespace cellprint
