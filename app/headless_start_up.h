#pragma once

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/printer_choice.h"
#include "surface/pass_environment.h"

namespace cellprint {

// Start-up without a window: the short options read with the landscape
// box's page counts in between, then, when printing was asked for and a
// script is named, the print (all pages, or the page of --page) and its
// ending. Messages go to standard error; returns the exit status.
ExitStatus runHeadlessStartUp(const CommandLine& line, PrinterChoice& choice, PassEnvironment environment);

}  // namespace cellprint
