#include "app/stop_signals.h"

#include <csignal>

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

}  // namespace cellprint
