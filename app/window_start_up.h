#pragma once

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/main_window.h"
#include "app/printer_choice.h"

namespace cellprint {

// What start-up in the window leaves: whether the window opens, and the
// process's exit status once it is closed (or at once when it does not open).
struct WindowStartUp {
  bool openWindow = true;
  ExitStatus status = ExitStatus::Done;
};

// Start-up with a display, before the window shows, as one of its commands:
// the short options read with the landscape box's page counts in between;
// then, when printing was asked for and a script is named, the print and its
// ending, after which the application ends; else the script's page count.
// Failures are shown in message boxes and keep the window open, with status
// 1 when a print was asked for.
WindowStartUp startUpInWindow(MainWindow& window, ChosenPrinter& choice, const CommandLine& line);

}  // namespace cellprint
