#pragma once

#include <QString>

#include "app/filter_files.h"
#include "surface/messages.h"

namespace cellprint {

// One line of a print server job's log, which CUPS reads from the filter's
// standard error: "ERROR: text", "WARNING: text", "INFO: text" or
// "DEBUG: text". The text is one line, and cut where CUPS would cut it,
// whatever the script put in it.
void logLine(const char* level, const QString& text);

// The script's messages during the print go to the job's log as warnings;
// a picture that was not let in says why.
class JobLogMessages final : public MessageSink {
 public:
  explicit JobLogMessages(const FilterFiles& files) : files_(files) {}
  void showMessage(const QString& text, const Place& place) override;

 private:
  const FilterFiles& files_;
};

}  // namespace cellprint
