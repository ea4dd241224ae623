#pragma once

#include <memory>

#include <QString>

#include "app/command_line.h"
#include "surface/printer.h"

namespace cellprint {

struct PrinterChoice {
  std::unique_ptr<Printer> printer;
  // No printer was named and the system has none: output goes to the PDF
  // file beside the script.
  bool fallback = false;
  QString fallbackPdf;
  QString error;  // a named printer the print system does not know or cannot reach
  int errorStatus = 2;  // 2 for an unknown printer, 1 when no print server answers
};

// The printer the command line asks for: a file target, a named queue, or the
// system's default destination, with the fallback PDF when there is none.
PrinterChoice choosePrinter(const CommandLine& line);

// The fallback PDF's name: the script's path with ".pdf" in place of its extension.
QString fallbackPdfPath(const QString& scriptPath);

}  // namespace cellprint
