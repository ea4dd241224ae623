#include "app/window_run.h"

#include <QApplication>
#include <variant>

#include "app/desktop_dialogs.h"
#include "app/main_window.h"
#include "app/preview_window.h"
#include "app/printer_choice.h"

namespace cellprint {

bool hasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

ExitStatus runWithWindows(int& argc, char** argv, const CommandLine& line) {
  QApplication application(argc, argv);
  QtDesktopDialogs dialogs;
  // The program-wide printer: the system's default destination, else the PDF
  // beside the script.
  auto chosen = choosePrinter(line.job);
  if (const auto* refusal = std::get_if<PrinterRefusal>(&chosen)) {
    dialogs.showMessage(nullptr, refusal->message);
    return refusal->status;
  }
  MainWindow mainWindow(std::get<PrinterChoice>(chosen), dialogs);
  const MainWindow::StartUp startUp = mainWindow.startUp(line);
  PreviewWindow previewWindow;
  mainWindow.setPreviewWindow(&previewWindow);
  if (startUp == MainWindow::StartUp::Quit) return mainWindow.exitStatus();
  mainWindow.show();
  application.exec();
  return mainWindow.exitStatus();
}

}  // namespace cellprint
