#include "app/job_wait.h"

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "surface/native_path.h"
#include "surface/stop_request.h"

namespace cellprint {
namespace {

// Asked often at first, as most jobs end within a second, then less often.
constexpr int kFirstPauseMs = 100;
constexpr int kLongestPauseMs = 1000;
// A print server that gives no answer this long (or for the limit on
// exchanges, when that is shorter) has stopped answering; a busy one may hold
// a client back for seconds.
constexpr qint64 kSilenceMs = 15000;

JobOutcome notFinished(const QString& file, const CupsJobTicket& job, int seconds, const QString& why) {
  return {ExitStatus::JobNotFinished, QStringLiteral("%1: job %2 is not finished after %3 s (%4)")
                                          .arg(readablePath(file), job.name())
                                          .arg(seconds)
                                          .arg(why)};
}

}  // namespace

std::optional<JobOutcome> endedJobOutcome(const QString& file, const CupsJobTicket& job, const CupsJobState& state) {
  switch (state.phase) {
    case CupsJobState::Phase::Completed: return JobOutcome{};
    case CupsJobState::Phase::Aborted:
    case CupsJobState::Phase::Canceled:
      return JobOutcome{ExitStatus::ReportFailed,
                        QStringLiteral("%1: job %2 %3").arg(readablePath(file), job.name(), state.howItEnded())};
    default: return std::nullopt;
  }
}

// Each question ends within the limit on exchanges with a print server, and
// the last one by the seconds plus that limit: the whole wait never takes
// longer. A stop request (a signal) ends the wait at once.
JobOutcome waitForJob(const QString& file, const CupsJobTicket& job, int seconds) {
  using Clock = std::chrono::steady_clock;
  CupsDestination::releaseSharedConnection();
  QElapsedTimer clock;
  clock.start();
  const qint64 limitMs = qint64{seconds} * 1000;
  const Clock::time_point lastMoment =
      Clock::now() + std::chrono::milliseconds(limitMs) + std::chrono::milliseconds(serverTimeoutMs());
  int pauseMs = kFirstPauseMs;
  std::optional<CupsJobState> last;
  QString failure;
  qint64 answeredAtMs = 0;
  for (;;) {
    const Clock::time_point notAfter =
        std::min(lastMoment, Clock::now() + std::chrono::milliseconds(serverTimeoutMs()));
    const CupsJobAnswer answer = askJobState(job, notAfter);
    if (answer.state) {
      if (auto end = endedJobOutcome(file, job, *answer.state)) return *end;
      last = answer.state;
      answeredAtMs = clock.elapsed();
    } else {
      failure = answer.failure;
      if (clock.elapsed() - answeredAtMs >= std::min(kSilenceMs, serverTimeoutMs()) || Clock::now() >= lastMoment) {
        const int waited = static_cast<int>(clock.elapsed() / 1000);
        return notFinished(file, job, waited, QStringLiteral("the print server does not answer: %1").arg(failure));
      }
    }
    if (stopRequested()) {
      return notFinished(file, job, static_cast<int>(clock.elapsed() / 1000), QStringLiteral("the wait was stopped"));
    }
    const qint64 leftMs = limitMs - clock.elapsed();
    if (leftMs <= 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(pauseMs, leftMs)));
    pauseMs = std::min(pauseMs * 2, kLongestPauseMs);
  }
  if (!last)
    return notFinished(file, job, seconds, QStringLiteral("the print server does not answer: %1").arg(failure));
  const QString why = last->why();
  return notFinished(file, job, seconds,
                     why.isEmpty() ? last->words() : QStringLiteral("%1; %2").arg(last->words(), why));
}

}  // namespace cellprint
