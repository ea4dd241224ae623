/*
 * Turns a print run's callbacks into status line texts, message boxes and standard error lines,
 * holding the created job until the run's end decides whether it is followed.
 */
#include "app/window_front.h"

#include "app/job_status_watch.h"
#include "app/print_messages.h"
#include "qt/stderr_messages.h"

namespace cellprint {

void WindowFront::describePrinter(const QString& text) { writeLine(stderr, stderrText(text, {})); }

void WindowFront::warn(const QString& text) { outlets_.showStatus(text); }

void WindowFront::ended(const PrintOutcome& outcome) {
  outlets_.showStatus(windowStatusLine(outcome));
  // A job already followed is not handed to followJob again; its state is asked here once instead.
  if (outcome.followedJob) {
    outlets_.showStatus(jobStatusText(*outcome.followedJob, askJobState(*outcome.followedJob)));
  } else if (outcome.kind == PrintOutcome::Kind::Printed && created_) {
    outlets_.followJob(*created_);
  }
  if (outcome.kind == PrintOutcome::Kind::Stopped) writeLine(stderr, outcomeLine(script_, outcome));
  const QString message = windowMessage(outcome);
  if (!message.isEmpty()) outlets_.showMessage(message);
}

}  // namespace cellprint
