#include "app/fallback_pdf.h"

#include <QDir>
#include <QFileInfo>

namespace cellprint {

QString fallbackPdfPath(const QString& scriptPath) {
  const QFileInfo info(scriptPath);
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  return info.dir().filePath(base + QStringLiteral(".pdf"));
}

}  // namespace cellprint
