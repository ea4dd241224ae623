#pragma once

#include <QString>
#include <vector>

#include "app/command_line.h"
#include "engine/script_source.h"
#include "surface/printer.h"

namespace cellprint {

// The landscape check box as start-up sees it: changing its state runs its
// command (orientation from the box, then a page count) at once, before the
// option loop goes on; setting the state it already has runs nothing.
class LandscapeBox {
 public:
  virtual ~LandscapeBox() = default;
  virtual bool ticked() const = 0;
  virtual void setTicked(bool ticked) = 0;
};

// Reads "-f" and "-o" from left to right as start-up does: "-f" names the
// script at once (the box's command counts what it names at that moment),
// "-o" ticks or clears the box and then sets the orientation, and a ticked
// box sets landscape once more at the end. Failures of the box's command are
// thrown on, ending the loop where it stands.
void readShortOptions(const std::vector<ShortOption>& options, ScriptSource& script, LandscapeBox& box,
                      Printer& printer);

// "-d" after a print that succeeded: the script file is removed. Only a file
// or a link is removed, never a device or other node a script was read from.
// A failed removal is not reported: the print itself went well.
void deletePrintedScript(const QString& path);

}  // namespace cellprint
