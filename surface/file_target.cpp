/*
 * Works out a file printer's page size in pixels from its paper, resolution and current
 * orientation, and finds paper by name.
 */
#include "surface/file_target.h"

#include <QSize>

namespace cellprint {

FileTargetPrinter::FileTargetPrinter(Kind kind, QString path, QPageSize paper, int dpi)
    : kind_(kind), path_(std::move(path)), paper_(std::move(paper)), dpi_(dpi) {}

QSize FileTargetPrinter::portraitPixels() const { return paper_.sizePixels(dpi_); }

int FileTargetPrinter::pageWidth() const {
  const QSize size = portraitPixels();
  // Computed on each call, so setOrientation() takes effect at once; landscape A4 at 600 dpi is
  // 7017 wide.
  return orientation_ == Orientation::Portrait ? size.width() : size.height();
}

int FileTargetPrinter::pageHeight() const {
  const QSize size = portraitPixels();
  return orientation_ == Orientation::Portrait ? size.height() : size.width();
}

QPageSize pageSizeByName(const QString& name) {
  for (int id = 0; id <= static_cast<int>(QPageSize::LastPageSize); ++id) {
    const auto pageId = static_cast<QPageSize::PageSizeId>(id);
    // Custom has no dimensions of its own, so its name must not match.
    if (pageId == QPageSize::Custom) continue;
    if (QPageSize::key(pageId).compare(name, Qt::CaseInsensitive) == 0 ||
        QPageSize::name(pageId).compare(name, Qt::CaseInsensitive) == 0) {
      return QPageSize(pageId);
    }
  }
  return QPageSize();
}

}  // namespace cellprint
