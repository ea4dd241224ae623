/*
 * Takes a windowed run from platform start to exit status: a printer is chosen, start-up acts on
 * the command line, and the event loop runs only if start-up leaves the window open. A stop
 * request found between these stages overrides the start-up status. The display check reads only
 * the environment, so it needs no application object.
 */
#include "app/window_run.h"

#include <QApplication>
#include <variant>

#include "app/desktop_dialogs.h"
#include "app/main_window.h"
#include "app/preview_window.h"
#include "app/print_run.h"
#include "app/printer_choice.h"
#include "app/run_start.h"
#include "app/stop_signals.h"
#include "app/window_start_up.h"
#include "surface/stop_request.h"

namespace cellprint {

bool hasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  // These platforms put nothing on a screen, so they count as no display even when DISPLAY is set.
  if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

ExitStatus runWithWindows(int& argc, char** argv, const CommandLine& line) {
  const auto application = startPlatform(argc, argv, Platform::Windows);
  prepareRun(line.job, /*catchStops=*/true);
  QtDesktopDialogs dialogs;
  // The program-wide printer: the system's default destination, else the PDF
  // beside the script.
  auto chosen = printerForJob(line.job);
  if (stopRequested()) return stoppedBeforePrint(line.job);
  if (const auto* refusal = std::get_if<PrinterRefusal>(&chosen)) {
    dialogs.showMessage(nullptr, refusal->message);
    return refusal->status;
  }
  ChosenPrinter& choice = std::get<ChosenPrinter>(chosen);
  MainWindow mainWindow(choice, dialogs);
  const WindowStartUp startUp = startUpInWindow(mainWindow, choice, line);
  PreviewWindow previewWindow;
  mainWindow.setPreviewWindow(&previewWindow);
  if (stopRequested()) return stoppedBy(stopSignal());
  if (!startUp.openWindow) return startUp.status;
  mainWindow.show();
  QApplication::exec();
  // A failed print's status outlasts the window session unless a stop was requested during it.
  if (stopRequested()) return stoppedBy(stopSignal());
  return startUp.status;
}

}  // namespace cellprint
