#pragma once

#include <QString>

namespace cellprint {

// The fallback PDF's name: the script's path with ".pdf" in place of its
// extension. A script whose own name that is ("weird.pdf") is never replaced
// by its report: the PDF is then the script's whole name with ".pdf" added
// ("weird.pdf.pdf").
QString fallbackPdfPath(const QString& scriptPath);

}  // namespace cellprint
