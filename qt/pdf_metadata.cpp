/*
 * Labels a PDF with its title and the program's version.
 */
#include "qt/pdf_metadata.h"

#include <QPdfWriter>

namespace cellprint {

void describePdf(QPdfWriter& pdf, const QString& title) {
  pdf.setCreator(QStringLiteral("cellprint " CELLPRINT_VERSION));
  pdf.setTitle(title);
}

}  // namespace cellprint
