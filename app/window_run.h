#pragma once

#include "app/command_line.h"

namespace cellprint {

// A run with a display: the four forms are made in their order, start-up
// reads the command line, and the main window opens unless an unattended
// print ended the application. Returns the exit status.
int runWithWindows(int& argc, char** argv, const CommandLine& line);

// Whether there is a screen to show windows on.
bool hasDisplay();

}  // namespace cellprint
