#pragma once

#include <QString>

class QPdfWriter;

namespace cellprint {

// What a PDF of cellprint's says of itself, as pdfinfo and viewers show it:
// the title (the script's file name, as the print job is titled), the
// creator with the program's version; Qt adds the creation date.
void describePdf(QPdfWriter& pdf, const QString& title);

}  // namespace cellprint
