/*
 * Draws a job's pages into files through one painter that canvas_ borrows. A PDF job keeps one
 * file and one writer from beginDoc() to endDoc(). A PNG job draws each page into pngPage_,
 * encodes it when the page ends and holds the file in pngPages_ until endDoc() commits them in
 * page order. A failed write drops the job's state before it throws, so beginDoc() can be called
 * again.
 */
#include "qt/file_target.h"

#include <QBuffer>
#include <QPageLayout>
#include <QSize>
#include <cmath>

#include "qt/paper_names.h"
#include "qt/pdf_metadata.h"
#include "qt/png_writer.h"
#include "qt/printable_area.h"
#include "surface/job_open_message.h"
#include "surface/native_path.h"
#include "surface/report_error.h"

namespace cellprint {
namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& reason) {
  throw ReportError(QStringLiteral("Cannot write file %1: %2").arg(readablePath(path), reason), Failure::Output);
}

}  // namespace

FileTargetPrinter::FileTargetPrinter(Kind kind, QString path, std::optional<QPageSize> paper, std::optional<int> dpi)
    : kind_(kind),
      path_(std::move(path)),
      paper_(paper.value_or(QPageSize(QPageSize::A4))),
      dpi_(dpi.value_or(kDefaultDpi)),
      canvas_(dpi_) {
  // PDF viewers show a frame one pixel wide at any zoom only as a hairline.
  canvas_.setHairlineFrames(kind_ == Kind::Pdf);
}

QString FileTargetPrinter::paperName() const { return paperKey(paper_); }

// A job still open is dropped, not finished. Within a destructor the virtual call reaches this
// class's own abortDoc().
FileTargetPrinter::~FileTargetPrinter() { abortDoc(); }

QSize FileTargetPrinter::pagePixels() const {
  const QSize portrait = sheetPixels(paper_, dpi_);
  return orientation_ == Orientation::Portrait ? portrait : portrait.transposed();
}

int FileTargetPrinter::pageWidth() const { return pagePixels().width(); }
int FileTargetPrinter::pageHeight() const { return pagePixels().height(); }

void FileTargetPrinter::beginDoc() {
  if (jobOpen_) throw ReportError(QString::fromUtf8(kJobOpenMessage), Failure::ReportBegunAgain);
  canvas_.setResolution(dpi_);
  pages_ = 1;
  if (kind_ == Kind::Pdf) {
    pdfFile_ = std::make_unique<SafeOutputFile>(path_, nameOrigin_);
    if (!pdfFile_->open()) {
      // Copied out first, since the reset destroys the object that holds the reason.
      const QString reason = pdfFile_->errorString();
      pdfFile_.reset();
      cannotWrite(path_, reason);
    }
    pdfWriter_ = std::make_unique<QPdfWriter>(pdfFile_->device());
    describePdf(*pdfWriter_, documentTitle_);
    pdfWriter_->setResolution(dpi_);
    pdfWriter_->setPageLayout(
        QPageLayout(paper_, orientation_ == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                    QMarginsF(0, 0, 0, 0)));
    painter_ = std::make_unique<QPainter>();
    jobOpen_ = true;
    if (!painter_->begin(pdfWriter_.get())) {
      abortDoc();
      cannotWrite(path_, QStringLiteral("the PDF could not be started"));
    }
    canvas_.attach(painter_.get());
  } else {
    jobOpen_ = true;
    beginPngPage();
  }
}

void FileTargetPrinter::beginPngPage() {
  pngPage_ = QImage(pagePixels(), QImage::Format_RGB32);
  // QImage reports a failed allocation by being null, and a painter could not begin on it.
  if (pngPage_.isNull()) {
    abortDoc();
    cannotWrite(pngPageName(path_, pages_), QStringLiteral("no memory for a page image of this size"));
  }
  pngPage_.fill(Qt::white);
  // PNG states its resolution per metre, and an inch is 0.0254 m: 600 dpi gives 23622.05, rounded
  // to 23622.
  const int dotsPerMeter = static_cast<int>(std::lround(dpi_ / 0.0254));
  pngPage_.setDotsPerMeterX(dotsPerMeter);
  pngPage_.setDotsPerMeterY(dotsPerMeter);
  painter_ = std::make_unique<QPainter>(&pngPage_);
  canvas_.attach(painter_.get());
}

void FileTargetPrinter::finishPngPage() {
  // The painter must let go of the image before it is encoded and replaced.
  closePainter();
  // pages_ still counts the page being finished: the first page of "out%d.png" becomes "out1.png".
  const QString name = pngPageName(path_, pages_);
  // Encoded in memory first, then written as a file: a write that fails then
  // says why, and the PNG encoder never meets a failing file.
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  writePng(pngPage_, buffer);
  // Frees the pixels, which the encoded bytes have replaced, before the file is written.
  pngPage_ = QImage();
  auto page = std::make_unique<SafeOutputFile>(name, nameOrigin_);
  bool written = page->open();
  if (written) {
    page->device()->write(encoded);
    written = page->finish();
  }
  if (!written) {
    const QString reason = page->errorString();
    page.reset();
    abortDoc();
    cannotWrite(name, reason);
  }
  // The page is complete but stays uncommitted; dropping it from this list is how abortDoc()
  // discards it.
  pngPages_.push_back(std::move(page));
}

// The pages take their names in order. Should one fail to, the job has
// failed and leaves none of its pages: those already in place go again.
void FileTargetPrinter::commitPngPages() {
  for (std::size_t i = 0; i < pngPages_.size(); ++i) {
    if (pngPages_[i]->commit()) continue;
    // Name and reason are copied because abortDoc() empties pngPages_. If the third of three pages
    // fails, i is 2 and pages one and two are withdrawn before that.
    const QString name = pngPages_[i]->path();
    const QString reason = pngPages_[i]->errorString();
    for (std::size_t done = 0; done < i; ++done) pngPages_[done]->withdraw();
    abortDoc();
    cannotWrite(name, reason);
  }
  pngPages_.clear();
}

void FileTargetPrinter::newPage() {
  if (!jobOpen_) return;
  if (kind_ == Kind::Pdf) {
    // The canvas finishes its page while the painter still draws on the old one; after newPage()
    // anything drawn would land on the next.
    canvas_.finishPage();
    if (!pdfWriter_->newPage()) {
      abortDoc();
      cannotWrite(path_, QStringLiteral("a new page could not be begun"));
    }
  } else {
    finishPngPage();
    beginPngPage();
  }
  ++pages_;
}

void FileTargetPrinter::endDoc() {
  if (!jobOpen_) return;
  if (kind_ == Kind::Png) {
    finishPngPage();
    commitPngPages();
    jobOpen_ = false;
    return;
  }
  canvas_.finishPage();
  // The painter ends and the writer goes before the commit, so the PDF is complete in the file
  // when it takes its name.
  closePainter();
  pdfWriter_.reset();
  if (!pdfFile_->commit()) {
    const QString reason = pdfFile_->errorString();
    abortDoc();
    cannotWrite(path_, reason);
  }
  pdfFile_.reset();
  jobOpen_ = false;
}

void FileTargetPrinter::closePainter() {
  // The canvas lets go before the painter is destroyed. With no painter this does nothing more, so
  // it may be called repeatedly.
  canvas_.attach(nullptr);
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
}

// What the job wrote is dropped; a device keeps what it was sent.
void FileTargetPrinter::abortDoc() {
  // Taken down from the top: the painter draws on the writer or the image, and the writer writes
  // to the file. Each step also works on members that are already empty, so a job that only partly
  // began can be aborted too.
  closePainter();
  pdfWriter_.reset();
  pdfFile_.reset();
  pngPages_.clear();
  pngPage_ = QImage();
  jobOpen_ = false;
}

QString pngPageName(const QString& pattern, int page) {
  QString name = pattern;
  // Each %d is replaced, not just the first: "p%d-%d.png" gives "p3-3.png" for page 3.
  return name.replace(QLatin1String("%d"), QString::number(page));
}

}  // namespace cellprint
