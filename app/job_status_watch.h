#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "print_server/cups_job_state.h"

namespace cellprint {

// The window's line about a job: where it stands, in the program's words.
QString jobStatusText(const CupsJobTicket& job, const CupsJobAnswer& answer);

// Follows a print job from the window: asks its destination now and then on
// a thread of its own, so the window never waits for the print server, and
// shows each change of the job's state until it ends.
class JobStatusWatch : public QObject {
 public:
  using Show = std::function<void(const QString&)>;

  JobStatusWatch(Show show, QObject* parent);
  ~JobStatusWatch() override;
  // Follows this job from now on, instead of any before it.
  void follow(const CupsJobTicket& job);

 private:
  void ask();
  void answered();

  Show show_;
  QTimer timer_;
  QFutureWatcher<CupsJobAnswer> pending_;
  std::optional<CupsJobTicket> job_;
  int askedAbout_ = 0;  // the id of the job the question on its way is about
  QString shown_;
  int silentAnswers_ = 0;
};

}  // namespace cellprint
