#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "surface/printer.h"

namespace cellprint {

// One of the four original options, in the order given. "-f" and "-o" carry
// the argument after them, which is still examined in its own turn.
struct OriginalOption {
  enum class Kind { File, Orientation, Delete, Print };
  Kind kind;
  QString value;
};

struct CommandLine {
  std::vector<OriginalOption> originals;

  bool count = false;
  bool help = false;
  bool version = false;
  QString printerName;
  QString pdfPath;
  QString pngPattern;
  QString previewPng;  // write the preview's page image here instead of printing
  QString paperName = QStringLiteral("A4");
  int dpi = 600;
  std::optional<int> page;  // with -p: print this page alone
  QByteArray encoding = "windows-1251";

  // What the original options leave behind when read one after the other
  // without a window: the last "-f" names the file ("-f" as the last
  // argument names none), each valid "-o" sets the orientation.
  QString reportFileName() const;
  std::optional<Orientation> orientation() const;
  bool printRequested() const;
  bool deleteRequested() const;
};

struct ParsedCommandLine {
  CommandLine line;
  QString error;  // a bad long option or value; empty when the line is good
};

// Reads the arguments after the program's own path. Words that are no option
// are ignored, as they always were; an unknown or bad long option is an error.
ParsedCommandLine parseCommandLine(const QStringList& arguments);

// The orientation an "-o" value asks for: "L"/"l" landscape, "P"/"p" portrait.
std::optional<Orientation> orientationFromValue(const QString& value);

QString usageLine();
QString helpText();

}  // namespace cellprint
