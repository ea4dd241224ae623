/*
 * Creates the Qt application for a run and sets its print server timeout and stop signals.
 */
#include "app/run_start.h"

#include <QApplication>

#include "app/offscreen_platform.h"
#include "app/qt_russian.h"
#include "app/stop_signals.h"
#include "print_server/server_exchange.h"

namespace cellprint {

std::unique_ptr<QGuiApplication> startPlatform(int& argc, char** argv, Platform platform) {
  if (platform == Platform::Offscreen) return startOffscreenApplication(argc, argv);
  auto application = std::make_unique<QApplication>(argc, argv);
  // Qt installs a translator on the application object, so this has to follow its construction.
  useQtRussianTexts();
  return application;
}

void prepareRun(const Job& job, bool catchStops) {
  setServerTimeout(job.serverTimeoutSeconds);
  if (catchStops) catchStopSignals();
}

}  // namespace cellprint
