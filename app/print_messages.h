#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "app/print_outcome.h"

namespace cellprint {

// What the program says of a print, every front's words in one place: the
// English lines of standard error and the print server's job log, and the
// window's Russian status line and message boxes.

// Why a print sent nothing, in English: "nothing to print: the script has no BeginReport"...
QString nothingSentReason(const PrintOutcome& outcome);

// The outcome as one line of standard error: "FILE: ..." where it belongs to
// the script, else "cellprint: ..."; empty for a print that went to paper.
QString outcomeLine(const QString& scriptPath, const PrintOutcome& outcome);

// "no default printer; printers here: A, B; name one with --printer"
QString noDefaultPrinterText(const QStringList& printers);

// A count, check or preview with no printer to lay pages out for: what
// pages are laid out for, and why.
QString fallbackLayoutNote(const QStringList& printersWithoutDefault, const QString& paper, const QString& orientation,
                           int dpi);

// The message for a print that a stop request ended, naming the script that
// stays, and the job whose cancel the print server did not answer, if any.
QString stoppedText(const QString& scriptPath, int signal, std::optional<int> unansweredJob = std::nullopt);

// The window's status line after a print.
QString windowStatusLine(const PrintOutcome& outcome);
// The window's message box after a print; empty when the status line says enough.
QString windowMessage(const PrintOutcome& outcome);
// The window's status line while there are printers but none is the default.
QString windowNoDefaultPrinterStatus(const QStringList& printers);

}  // namespace cellprint
