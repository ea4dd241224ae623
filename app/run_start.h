#pragma once

#include <QGuiApplication>
#include <memory>

#include "app/job.h"

namespace cellprint {

// Qt's platform for a run: the screen's, for the windows (with Qt's own
// Russian texts in its dialogs), or the offscreen one for a run without a
// window, which never opens one.
enum class Platform { Windows, Offscreen };
std::unique_ptr<QGuiApplication> startPlatform(int& argc, char** argv, Platform platform);

// What a run sets up before it asks for its printer: the limit on every
// exchange with a print server, and, when stops are caught, SIGTERM, SIGINT
// and SIGHUP asking the run to stop instead of ending it at once.
void prepareRun(const Job& job, bool catchStops);

}  // namespace cellprint
