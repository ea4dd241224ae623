/*
 * Keeps a status line about one print job up to date by asking its print server again and again. A
 * single-shot timer starts a question on another thread, and its answer either starts the timer
 * again or ends the watch, so questions never overlap. The job followed may change while a
 * question is out, so each answer is matched by job id before it is used.
 */
#include "app/job_status_watch.h"

#include <QtConcurrent/QtConcurrentRun>

namespace cellprint {
namespace {

constexpr int kFirstAskMs = 200;
constexpr int kAskEveryMs = 1000;
// Unanswered questions in a row after which the watch gives up.
constexpr int kSilentAnswersToGiveUp = 5;

QString withWhy(const QString& text, const CupsJobState& state) {
  const QString why = state.why();
  // One arg call fills both places, so a "%2" inside the text or the reason stays as it is.
  return why.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, why);
}

}  // namespace

QString jobStatusText(const CupsJobTicket& job, const CupsJobAnswer& answer) {
  const QString name = job.name();
  if (!answer.state) return QStringLiteral("Задание %1: сервер печати не отвечает").arg(name);
  const CupsJobState& state = *answer.state;
  switch (state.phase) {
    case CupsJobState::Phase::Pending: return withWhy(QStringLiteral("Задание %1 ждёт в очереди").arg(name), state);
    case CupsJobState::Phase::Held: return withWhy(QStringLiteral("Задание %1 задержано").arg(name), state);
    case CupsJobState::Phase::Processing: return QStringLiteral("Задание %1 печатается").arg(name);
    case CupsJobState::Phase::Stopped: return withWhy(QStringLiteral("Задание %1 остановлено").arg(name), state);
    case CupsJobState::Phase::Canceled: return withWhy(QStringLiteral("Задание %1 отменено").arg(name), state);
    case CupsJobState::Phase::Aborted: return withWhy(QStringLiteral("Задание %1 прервано принтером").arg(name), state);
    case CupsJobState::Phase::Completed: return QStringLiteral("Задание %1 напечатано").arg(name);
  }
  return {};
}

JobStatusWatch::JobStatusWatch(Show show, QObject* parent) : QObject(parent), show_(std::move(show)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &JobStatusWatch::ask);
  connect(&pending_, &QFutureWatcher<CupsJobAnswer>::finished, this, &JobStatusWatch::answered);
}

// A question still on its way is left to finish on its own thread.
JobStatusWatch::~JobStatusWatch() { pending_.disconnect(); }

void JobStatusWatch::follow(const CupsJobTicket& job) {
  job_ = job;
  shown_.clear();
  silentAnswers_ = 0;
  // With a question still out, answered() starts the timer instead.
  if (!pending_.isRunning()) timer_.start(kFirstAskMs);
}

void JobStatusWatch::ask() {
  if (!job_ || pending_.isRunning()) return;
  // The thread gets its own copy, as follow() may replace job_ meanwhile.
  const CupsJobTicket job = *job_;
  askedAbout_ = job.id;
  pending_.setFuture(QtConcurrent::run([job] { return askJobState(job); }));
}

void JobStatusWatch::answered() {
  if (!job_) return;
  if (askedAbout_ != job_->id) {  // the answer is about the job followed before
    timer_.start(0);
    return;
  }
  const CupsJobAnswer answer = pending_.result();
  const QString text = jobStatusText(*job_, answer);
  // follow() empties shown_, so a new job's first answer is shown.
  if (text != shown_) {
    shown_ = text;
    show_(text);
  }
  // Any answer resets the count: four silences, an answer and a silence give 1, while five
  // silences in a row end the watch.
  silentAnswers_ = answer.state ? 0 : silentAnswers_ + 1;
  if ((answer.state && answer.state->ended()) || silentAnswers_ >= kSilentAnswersToGiveUp) {
    job_.reset();
    return;
  }
  timer_.start(kAskEveryMs);
}

}  // namespace cellprint
