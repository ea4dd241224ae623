#pragma once

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/printer_choice.h"
#include "surface/pass_environment.h"

namespace cellprint {

// A start-up without a window: the short options read with the landscape
// box's nested page count, then, when printing was asked for and a script is
// named, the print (all pages, or the page of --page), the deletion of the
// script after a print that succeeded, and the exit status.
ExitStatus runUnattended(const CommandLine& line, PrinterChoice& printers, PassEnvironment environment);

}  // namespace cellprint
