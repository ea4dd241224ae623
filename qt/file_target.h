#pragma once

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "qt/qt_canvas.h"
#include "surface/printer.h"

namespace cellprint {

// A printer that writes files instead of paper: one PDF, or one PNG per page.
// Paper as Qt defines it, zero margins, a resolution of our choosing; A4 at
// 600 dpi is 4958 x 7017 pixels portrait.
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

 private:
  QSize pagePixels() const;
  void beginPngPage();
  void finishPngPage();
  void closePainter();
  void removeWritten();

  Kind kind_;
  QString path_;
  QPageSize paper_;
  int dpi_;
  Orientation orientation_ = Orientation::Portrait;
  QtCanvas canvas_;
  bool jobOpen_ = false;
  int pages_ = 0;
  QStringList written_;
  std::unique_ptr<QFile> pdfFile_;
  std::unique_ptr<QPdfWriter> pdfWriter_;
  QImage pngPage_;
  std::unique_ptr<QPainter> painter_;
};

// A PNG page's file name: the pattern with %d replaced by the page number.
QString pngPageName(const QString& pattern, int page);

}  // namespace cellprint
