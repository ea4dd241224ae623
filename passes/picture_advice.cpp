/*
 * Words the advice for a picture path that was not found, trying causes in a fixed order. Windows
 * spelling comes first, then a name that differs in letter case, and what is left gets the message
 * about what the print will do. The file system is asked only for names to suggest.
 */
#include "passes/picture_advice.h"

namespace cellprint {
namespace {

// "C:" at the start of a path: a Windows drive, which a path here has not.
bool startsWithDrive(const QString& path) {
  // The length test comes first so both indexes exist. isLetter alone would accept letters of
  // other alphabets; the limit of 128 leaves A to Z in either case.
  return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() && path[0].unicode() < 128;
}

}  // namespace

PictureAdvice adviseMissingPicture(const QString& path, FileSystem& files, bool replacesPicture) {
  const bool backslashes = path.contains(QLatin1Char('\\'));
  const bool drive = startsWithDrive(path);
  if (backslashes || drive) {
    QString here = path;
    // C:\pics\a.bmp becomes C:/pics/a.bmp here, and /pics/a.bmp once the two drive characters are
    // dropped.
    here.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (drive) here.remove(0, 2);
    // With no file under either letter case, the converted path is still suggested as it stands.
    if (!files.fileExists(here)) here = files.otherCaseOf(here).value_or(here);
    const QString how = drive && backslashes ? QStringLiteral("a drive letter and backslashes")
                        : drive              ? QStringLiteral("a drive letter")
                                             : QStringLiteral("backslashes");
    return {QStringLiteral("picture-path"),
            QStringLiteral("picture path uses %1; on this system write %2").arg(how, here)};
  }
  if (const auto other = files.otherCaseOf(path)) {
    return {QStringLiteral("picture-path"),
            QStringLiteral("picture %1 is not found, but %2 is: letter case counts on this system").arg(path, *other)};
  }
  const QString what = replacesPicture ? QStringLiteral(
                                             "the cell's end loads this name instead of the picture found "
                                             "before it, and the print fails there")
                                       : QStringLiteral("the cell prints without its picture");
  return {QStringLiteral("picture-missing"), QStringLiteral("Не найден графический файл %1: %2").arg(path, what)};
}

}  // namespace cellprint
