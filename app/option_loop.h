#pragma once

#include <functional>

#include <QString>

#include "app/command_line.h"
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

struct OriginalOptions {
  bool printRequested = false;
  bool deleteRequested = false;
};

// Reads "-f", "-o", "-d" and "-p" from left to right as start-up always has:
// "-f" sets reportFileName at once (the box's command counts what it names at
// that moment), "-o" ticks or clears the box and then sets the orientation,
// and a ticked box sets landscape once more at the end. Failures of the box's
// command are thrown on, ending the loop where it stands.
OriginalOptions readOriginalOptions(const CommandLine& line, QString& reportFileName, LandscapeBox& box,
                                    Printer& printer);

// "-d" after a print that succeeded: the script file is removed. Only a file
// or a link is removed, never a device or other node a script was read from.
// As before, a failed removal is not reported.
void deletePrintedScript(const QString& path);

}  // namespace cellprint
