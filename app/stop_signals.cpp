#include "app/stop_signals.h"

#include <csignal>

#include "surface/native_path.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kShellSignalBase = 128;

extern "C" void onStopSignal(int signal) { requestStop(signal); }

}  // namespace

void catchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in a system call returns early, so the stop is seen soon.
  action.sa_flags = 0;
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

QString signalName(int signal) {
  switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(signal);
  }
}

ExitStatus stoppedBy(int signal) {
  // A stop the program asked for itself has no signal: the usual failure.
  if (signal <= 0) return ExitStatus::ReportFailed;
  return static_cast<ExitStatus>(kShellSignalBase + signal);
}

QString stoppedMessage(const QString& scriptPath, int signal, std::optional<int> unansweredJob) {
  if (unansweredJob) {
    // Only what is known: the cancel went out, and no answer came.
    return QStringLiteral(
               "%1: the print was stopped by %2; the print server did not answer the cancel of job %3, which may "
               "still print; the script was kept")
        .arg(readablePath(scriptPath), signalName(signal))
        .arg(*unansweredJob);
  }
  return QStringLiteral("%1: the print was stopped by %2; any job it began was cancelled and the script kept")
      .arg(readablePath(scriptPath), signalName(signal));
}

}  // namespace cellprint
