#include "qt/paper_names.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <QSizeF>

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

std::optional<QPageSize> paperOfStandardName(const QString& name) {
  const QByteArray given = name.trimmed().toUtf8();
  if (given.isEmpty()) return std::nullopt;
  // PWG and legacy names are lower case; PPD names keep the case they are
  // registered in, and Qt's names below are compared without regard to it.
  const QByteArray lower = given.toLower();
  pwg_media_t* media = pwgMediaForPWG(lower.constData());
  if (!media) media = pwgMediaForLegacy(lower.constData());
  if (!media) media = pwgMediaForPPD(given.constData());
  if (media && media->width > 0 && media->length > 0) {
    // Hundredths of millimetres; a standard paper is known by its own id.
    const QPageSize paper(QSizeF(media->width / 100.0, media->length / 100.0), QPageSize::Millimeter, QString(),
                          QPageSize::FuzzyMatch);
    if (paper.isValid()) return paper;
  }
  const QPageSize qt = pageSizeByName(QString::fromUtf8(given));
  if (qt.isValid()) return qt;
  return std::nullopt;
}

QString paperKey(const QPageSize& paper) {
  return paper.id() == QPageSize::Custom ? paper.key() : QPageSize::key(paper.id());
}

}  // namespace cellprint
