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
// name; any other gets the print's own message and what the print does.
PictureAdvice adviseMissingPicture(const QString& path, FileSystem& files);

}  // namespace cellprint
