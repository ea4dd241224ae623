#pragma once

#include <QStringList>

#include "app/exit_status.h"

namespace cellprint {

// Reads the command line, runs the job it asks for and returns the exit status.
ExitStatus runFromCommandLine(int& argc, char** argv, const QStringList& arguments);

}  // namespace cellprint
