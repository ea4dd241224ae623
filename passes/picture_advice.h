#pragma once

#include <QString>

#include "surface/file_system.h"

namespace cellprint {

// What a check says of a picture that is not found at its line.
struct PictureAdvice {
  QString code;  // "picture-path" when the path is the likely fault, else "picture-missing"
  QString message;
};

// A path written the Windows way (backslashes, a drive letter) gets the form
// to write on this system; one that exists in another letter case gets that
// name; any other gets the print's own message and what the print does:
// the cell prints without a picture, or, when the cell had named a picture
// that is found (replacesPicture), the print fails at the cell's end, where
// it loads the picture by the name given last.
PictureAdvice adviseMissingPicture(const QString& path, FileSystem& files, bool replacesPicture = false);

}  // namespace cellprint
