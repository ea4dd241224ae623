#pragma once

#include <QStringList>

namespace cellprint {

enum ExitStatus : int {
  kExitDone = 0,
  kExitReportFailed = 1,
  kExitBadCommandLine = 2,
  kExitFallbackPdf = 3,
};

// Reads the command line, runs the job it asks for and returns the exit status.
int runFromCommandLine(int& argc, char** argv, const QStringList& arguments);

}  // namespace cellprint
