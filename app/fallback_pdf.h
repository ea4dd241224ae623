#pragma once

#include <QString>

namespace cellprint {

// The fallback PDF's name: the script's path with ".pdf" in place of its extension.
QString fallbackPdfPath(const QString& scriptPath);

}  // namespace cellprint
