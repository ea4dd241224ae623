#pragma once

#include <QString>
#include <string_view>

namespace cellprint {

struct WalkContext;
class ReportError;

// Told of what a check of a script looks at while the walk runs. A walk with
// an observer does not stop at a failing line (the observer is told, and the
// walk goes on with the next line and the state as it was) nor at
// "EndReport" (the lines after it are shown to the observer too).
class WalkObserver {
 public:
  virtual ~WalkObserver() = default;
  // A line whose command failed.
  virtual void lineFailed(const WalkContext&, const ReportError&) = 0;
  // A line of the report that is no command, trimmed and not empty.
  virtual void notACommand(const WalkContext&, std::string_view line) = 0;
  // A trimmed line before the first "BeginReport" or after "EndReport",
  // where even a command does nothing.
  virtual void outsideReport(const WalkContext&, std::string_view line, bool afterEnd) = 0;
  // A value that is no word of its command's vocabulary, so the command
  // changes nothing.
  virtual void unknownWord(const WalkContext&, std::string_view keyword, std::string_view word) = 0;
  // A font name given by "FontNameGlobal" or "FontNameLocal".
  virtual void fontNamed(const WalkContext&, const QString& name) = 0;
  // A picture named at this line that is not there: the cell goes without it.
  virtual void pictureMissing(const WalkContext&, const QString& path) = 0;
  // At "EndCell", after the page-fit step and before the cell is output.
  virtual void cellReady(const WalkContext&) = 0;
  // A trimmed command line whose keyword is followed at once by a letter or
  // a digit, which the command skips as the separator; before the command
  // runs (so also when it then fails).
  virtual void keywordGlued(const WalkContext&, std::string_view /*keyword*/, std::string_view /*line*/) {}
  // A page header or footer line that does what the script says but probably
  // not what its author meant; code is a stable word for it.
  virtual void blockNote(const WalkContext&, long /*line*/, std::string_view /*code*/, const QString& /*message*/) {}
};

}  // namespace cellprint
