#include "qt/paper_names.h"

namespace cellprint {

QPageSize pageSizeByName(const QString& name) {
  for (int id = 0; id <= static_cast<int>(QPageSize::LastPageSize); ++id) {
    const auto pageId = static_cast<QPageSize::PageSizeId>(id);
    if (pageId == QPageSize::Custom) continue;
    if (QPageSize::key(pageId).compare(name, Qt::CaseInsensitive) == 0 ||
        QPageSize::name(pageId).compare(name, Qt::CaseInsensitive) == 0) {
      return QPageSize(pageId);
    }
  }
  return QPageSize();
}

QString paperKey(const QPageSize& paper) {
  return paper.id() == QPageSize::Custom ? paper.key() : QPageSize::key(paper.id());
}

}  // namespace cellprint
