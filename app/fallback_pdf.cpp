#include "app/fallback_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace cellprint {
namespace {

// Two names of one file as the file system sees it: through links, or as
// hard links of each other. A name of no file is no other name's file.
bool sameFile(const QString& one, const QString& other) {
  std::error_code error;
  return std::filesystem::equivalent(QFile::encodeName(one).toStdString(), QFile::encodeName(other).toStdString(),
                                     error);
}

}  // namespace

QString fallbackPdfPath(const QString& scriptPath) {
  const QFileInfo info(scriptPath);
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  const QString beside = info.dir().filePath(base + QStringLiteral(".pdf"));
  if (sameFile(beside, scriptPath)) return info.dir().filePath(info.fileName() + QStringLiteral(".pdf"));
  return beside;
}

}  // namespace cellprint
