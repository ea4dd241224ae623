#pragma once

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "qt/qt_canvas.h"
#include "qt/safe_output_file.h"
#include "surface/printer.h"

namespace cellprint {

// A printer that writes files instead of paper: one PDF, or one PNG per page.
// Paper as Qt defines it, zero margins, a resolution of our choosing; A4 at
// 600 dpi is 4958 x 7016 pixels portrait (the sheet's whole pixels).
//
// A job's files take their names only when the job ends well: a job that
// fails or is aborted leaves earlier files of those names as they were and
// none of its own. The PNG pages wait, without names, until the last one is
// done. A device the user names (/dev/stdout) is written as the job goes.
class FileTargetPrinter : public Printer {
 public:
  enum class Kind { Pdf, Png };
  static constexpr int kDefaultDpi = 600;

  // Without a paper or resolution: A4 at 600 dpi.
  FileTargetPrinter(Kind kind, QString path, std::optional<QPageSize> paper = {}, std::optional<int> dpi = {});
  ~FileTargetPrinter() override;

  int pixelsPerInchX() const override { return dpi_; }
  int pixelsPerInchY() const override { return dpi_; }
  int pageWidth() const override;
  int pageHeight() const override;
  Orientation orientation() const override { return orientation_; }
  void setOrientation(Orientation o) override { orientation_ = o; }

  Canvas& canvas() override { return canvas_; }
  void beginDoc() override;
  void newPage() override;
  void endDoc() override;
  void abortDoc() override;
  bool jobOpen() const override { return jobOpen_; }

  Kind kind() const { return kind_; }
  const QString& path() const { return path_; }
  // The paper's short name, as --paper takes it ("A4", "Letter").
  QString paperName() const;
  void setPath(const QString& path) { path_ = path; }
  // Who named the files, given by the user unless said otherwise: it decides
  // whether a link of the name is written through or replaced.
  void setNameOrigin(NameOrigin origin) { nameOrigin_ = origin; }
  // The title a PDF gives itself: the script's file name.
  void setDocumentTitle(const QString& title) { documentTitle_ = title; }

 private:
  QSize pagePixels() const;
  void beginPngPage();
  void finishPngPage();
  void commitPngPages();
  void closePainter();

  Kind kind_;
  QString path_;
  QString documentTitle_;
  NameOrigin nameOrigin_ = NameOrigin::Given;
  QPageSize paper_;
  int dpi_;
  Orientation orientation_ = Orientation::Portrait;
  QtCanvas canvas_;
  bool jobOpen_ = false;
  int pages_ = 0;
  std::unique_ptr<SafeOutputFile> pdfFile_;
  std::unique_ptr<QPdfWriter> pdfWriter_;                  // writes to pdfFile_
  std::vector<std::unique_ptr<SafeOutputFile>> pngPages_;  // finished, not yet in place
  QImage pngPage_;
  std::unique_ptr<QPainter> painter_;
};

// A PNG page's file name: the pattern with %d replaced by the page number.
QString pngPageName(const QString& pattern, int page);

}  // namespace cellprint
