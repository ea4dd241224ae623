#pragma once

#include "app/command_line.h"
#include "app/exit_status.h"

namespace cellprint {

// A run with a display: the main window is made, start-up reads the command
// line, and the window opens unless an unattended print ended the
// application. Returns the exit status.
ExitStatus runWithWindows(int& argc, char** argv, const CommandLine& line);

// Whether there is a screen to show windows on.
bool hasDisplay();

}  // namespace cellprint
