#include "app/fallback_pdf.h"

#include <sys/stat.h>

#include "surface/native_path.h"

namespace cellprint {
namespace {

// Two names of one file as the file system sees it: through links, or as
// hard links of each other. A name of no file is no other name's file.
bool sameFile(const QString& one, const QString& other) {
  struct stat a = {};
  struct stat b = {};
  return ::stat(nativePath(one).constData(), &a) == 0 && ::stat(nativePath(other).constData(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// Worked on the name as text, never through the file system's own decoding,
// so that a name that is no UTF-8 keeps its bytes.
QString fallbackPdfPath(const QString& scriptPath) {
  const qsizetype slash = scriptPath.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash < 0 ? QStringLiteral("./") : scriptPath.left(slash + 1);
  const QString name = scriptPath.mid(slash + 1);
  // The extension is what follows the last dot; a name without one keeps its whole self.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const bool extension = dot >= 0 && dot + 1 < name.size();
  const QString base = extension ? name.left(dot) : name;
  const QString beside = folder + base + QStringLiteral(".pdf");
  if (sameFile(beside, scriptPath)) return folder + name + QStringLiteral(".pdf");
  return beside;
}

}  // namespace cellprint
