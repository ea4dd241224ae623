/*
 * Builds the Qt application object for a run without windows. The message handler and the platform
 * variable must be in place before the constructor runs, because it reads the variable and may
 * already log.
 */
#include "app/offscreen_platform.h"

#include "app/runtime_folder.h"
#include "qt/stderr_messages.h"

namespace cellprint {
namespace {

void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) writeLine(stderr, stderrText(message, {}));
}

}  // namespace

std::unique_ptr<QGuiApplication> startOffscreenApplication(int& argc, char** argv) {
  qInstallMessageHandler(keepQtQuiet);
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform != "offscreen" && platform != "minimal") qputenv("QT_QPA_PLATFORM", "offscreen");
  const StartUpRuntimeFolder runtimeFolder;
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace cellprint
