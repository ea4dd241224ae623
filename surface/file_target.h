#pragma once

#include <QPageSize>
#include <QString>

#include "surface/printer.h"

namespace cellprint {

// A printer that writes files instead of paper: one PDF, or one PNG per page.
// Paper as Qt defines it, zero margins, a resolution of our choosing; A4 at
// 600 dpi is 4958 x 7017 pixels portrait.
class FileTargetPrinter : public Printer {
 public:
  enum class Kind { Pdf, Png };
  static constexpr int kDefaultDpi = 600;

  FileTargetPrinter(Kind kind, QString path, QPageSize paper = QPageSize(QPageSize::A4), int dpi = kDefaultDpi);

  int pixelsPerInchX() const override { return dpi_; }
  int pixelsPerInchY() const override { return dpi_; }
  int pageWidth() const override;
  int pageHeight() const override;
  Orientation orientation() const override { return orientation_; }
  void setOrientation(Orientation o) override { orientation_ = o; }

  Kind kind() const { return kind_; }
  const QString& path() const { return path_; }
  const QPageSize& paper() const { return paper_; }

 private:
  QSize portraitPixels() const;

  Kind kind_;
  QString path_;
  QPageSize paper_;
  int dpi_;
  Orientation orientation_ = Orientation::Portrait;
};

// The Qt page size whose key or name is the given word (A4, Letter, A3...),
// compared without regard to case; an invalid size when there is none.
QPageSize pageSizeByName(const QString& name);

}  // namespace cellprint
