#include "app/window_run.h"

#include <QApplication>

#include "app/desktop_dialogs.h"
#include "app/other_forms.h"
#include "app/pelmar_form.h"
#include "app/preview_window.h"
#include "app/printer_choice.h"

namespace cellprint {

bool hasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int runWithWindows(int& argc, char** argv, const CommandLine& line) {
  QApplication application(argc, argv);
  // The program-wide printer: the system's default destination, else the PDF
  // beside the script.
  PrinterChoice choice = choosePrinter(line);
  if (!choice.error.isEmpty()) {
    QtDesktopDialogs().showMessage(nullptr, choice.error);
    return choice.errorStatus;
  }
  QtDesktopDialogs dialogs;
  TPelmarForm mainWindow(*choice.printer, choice.fallback, dialogs, line.encoding);
  const TPelmarForm::StartUp startUp = mainWindow.FormCreate(line);
  TAboutBox aboutBox;
  TForm1 form1;
  TForm2 form2;
  mainWindow.setPreviewWindow(&form1);
  if (startUp == TPelmarForm::StartUp::Quit) return mainWindow.exitStatus();
  mainWindow.show();
  application.exec();
  return mainWindow.exitStatus();
}

}  // namespace cellprint
