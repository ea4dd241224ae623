#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/exit_status.h"
#include "app/job.h"
#include "surface/printer.h"

namespace cellprint {

// One of the four short options, in the order given. "-f" and "-o" carry
// the argument after them, which is still examined in its own turn.
struct ShortOption {
  enum class Kind { File, Orientation, Delete, Print };
  Kind kind;
  QString value;
};

struct CommandLine {
  // What the whole line asks for, the short options read to their end.
  Job job;
  // The short options in their order, for start-up to read one after the
  // other with the landscape box's page counts in between.
  std::vector<ShortOption> shortOptions;
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  CommandLine line;
  QString error;  // a bad long option or value; empty when the line is good
};

// Reads the arguments after the program's own path. Words that are no option
// are ignored, as callers of the four short options rely on; an unknown or
// bad long option is an error.
ParsedCommandLine parseCommandLine(const QStringList& arguments);

// The orientation an "-o" value asks for: "L"/"l" landscape, "P"/"p" portrait.
std::optional<Orientation> orientationFromValue(const QString& value);

// Refuses a --paper name Qt does not know, where Qt's names are the ones
// taken (file targets, the PDF beside the script).
QString unknownPaperSize(const QString& name);

// Made from the table of options (command_line_help.cpp).
QString usageLine();
QString helpText();

// Writes "cellprint: ERROR" and the usage line on standard error and gives
// the status of a bad command line.
ExitStatus refuseCommandLine(const QString& error);

}  // namespace cellprint
